#pragma once

#include "platform/drivers/atspi/dbus_library.h"

#include <functional>
#include <memory>
#include <string>

#include "platform/core/accessible.h"
#include "platform/drivers/atspi/atspi_objects.h"

namespace platform::atspi {

class Writer;

// The program's windows and controls on the accessibility bus, as AT-SPI 2 has them: an
// application embedded in the registry's desktop, answering what readers ask of its objects
// and sending them the events. Single-threaded: the driver's wait watches Fd() and calls
// Dispatch() when it is readable, and before it waits.
class Bridge final : public AccessibilityEvents {
 public:
  // Connects to the accessibility bus at `address` and joins the desktop; null when there is
  // no such bus or it refuses us.
  static std::unique_ptr<Bridge> Connect(const std::string& address, std::string name);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  int Fd() const { return fd_; }
  // Reads what came, answers it and sends what is waiting, `handled` set when a request came;
  // false once the bus is gone.
  bool Dispatch(bool& handled);

  void WindowShown(Accessible& window) override;
  void WindowHidden(Accessible& window) override;
  void WindowActivated(Accessible& window, bool active) override;
  void FocusChanged(Accessible& control) override;
  void ValueChanged(Accessible& control) override;
  void NameChanged(Accessible& object) override;
  void Destroyed(Accessible& object) override;

 private:
  explicit Bridge(DBusConnection* connection) : connection_(connection) {}
  static DBusHandlerResult Message(DBusConnection*, DBusMessage* message, void* self);
  DBusHandlerResult Handle(DBusMessage* message);
  // An event: `path`'s signal on the interface of events of `kind`, with AT-SPI's arguments.
  void Send(const std::string& path, const char* kind, const char* member, const char* detail,
            int detail1, int detail2, const char* variantSignature,
            const std::function<void(Writer&)>& value);
  void SendState(Accessible& object, const char* state, bool on);
  void ChildrenChanged(Accessible& window, bool added, int index);

  DBusConnection* connection_;
  int fd_ = -1;
  ExportedApplication app_;
};

}  // namespace platform::atspi
