#include "platform/drivers/atspi/atspi_access.h"

#include <errno.h>

#include <cstdlib>
#include <string>

#include "platform/drivers/atspi/atspi_bridge.h"
#include "platform/drivers/atspi/dbus_library.h"
#include "platform/drivers/atspi/dbus_message.h"

namespace platform::atspi {

namespace {

constexpr int kAskTimeoutMs = 2000;

// The accessibility bus's address as the session bus's launcher of it tells, without starting
// one: a session that runs no reader has none, and the dialog goes on without.
std::string AskSessionBus() {
  const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!session || !*session) return {};
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_connection_open_private(session, &error);
  if (!bus) {
    dbus_error_free(&error);
    return {};
  }
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  std::string address;
  if (dbus_bus_register(bus, &error)) {
    DBusMessage* ask =
        dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
    dbus_message_set_auto_start(ask, FALSE);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, ask, kAskTimeoutMs, &error);
    dbus_message_unref(ask);
    if (reply) {
      Reader args(reply);
      std::string told = args.String();
      if (args.Ok()) address = told;
      dbus_message_unref(reply);
    }
  }
  dbus_error_free(&error);
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return address;
}

}  // namespace

Access::Access(std::function<std::string()> displayAddress)
    : displayAddress_(std::move(displayAddress)) {}

Access::~Access() = default;

int Access::Fd() const {
  return bridge_ ? bridge_->Fd() : -1;
}

bool Access::Dispatch() {
  bool handled = false;
  if (bridge_ && !bridge_->Dispatch(handled)) bridge_.reset();
  return handled;
}

void Access::ConnectOnce() {
  if (tried_) return;
  tried_ = true;
  std::string address;
  if (const char* set = std::getenv("AT_SPI_BUS_ADDRESS"); set && *set) address = set;
  if (address.empty() && displayAddress_) address = displayAddress_();
  const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address.empty() && (!session || !*session)) return;  // nowhere to look: nothing loaded
  if (!LoadDBusLibrary()) return;
  if (address.empty()) address = AskSessionBus();
  if (address.empty()) return;
  bridge_ = Bridge::Connect(address, program_invocation_short_name);
}

void Access::WindowShown(Accessible& window) {
  // The saver's window alone brings no bridge; a dialog does, and the saver's window shown
  // over it (a preview) is then on the bus too.
  if (window.Role() == AccessibleRole::Dialog) ConnectOnce();
  if (bridge_) bridge_->WindowShown(window);
}

void Access::WindowHidden(Accessible& window) {
  if (bridge_) bridge_->WindowHidden(window);
}

void Access::WindowActivated(Accessible& window, bool active) {
  if (bridge_) bridge_->WindowActivated(window, active);
}

void Access::FocusChanged(Accessible& control) {
  if (bridge_) bridge_->FocusChanged(control);
}

void Access::ValueChanged(Accessible& control) {
  if (bridge_) bridge_->ValueChanged(control);
}

void Access::NameChanged(Accessible& object) {
  if (bridge_) bridge_->NameChanged(object);
}

void Access::Destroyed(Accessible& object) {
  if (bridge_) bridge_->Destroyed(object);
}

}  // namespace platform::atspi
