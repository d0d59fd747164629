#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/accessible.h"

namespace platform::atspi {

class Bridge;

// A driver's way to the accessibility bus, set up when the first dialog shows: the saver alone
// loads nothing, and where there is no bus it stays as it was. The bus is found as readers find
// it: AT_SPI_BUS_ADDRESS, else what the display says (the AT_SPI_BUS property of an X root
// window, which `displayAddress` reads), else the session bus's org.a11y.Bus. Events before
// then and events of windows not on the bus are dropped.
class Access final : public AccessibilityEvents {
 public:
  explicit Access(std::function<std::string()> displayAddress = {});
  ~Access();

  // The connection's descriptor to wait on, -1 while there is none.
  int Fd() const;
  // Answers what came on the bus; a bus that went ends the bridge. True when a request came:
  // what it asked for (a press) may wait in the loop, so the driver goes back to it before it
  // waits again.
  bool Dispatch();

  void WindowShown(Accessible& window) override;
  void WindowHidden(Accessible& window) override;
  void WindowActivated(Accessible& window, bool active) override;
  void FocusChanged(Accessible& control) override;
  void ValueChanged(Accessible& control) override;
  void NameChanged(Accessible& object) override;
  void Destroyed(Accessible& object) override;

 private:
  void ConnectOnce();

  std::function<std::string()> displayAddress_;
  bool tried_ = false;
  std::unique_ptr<Bridge> bridge_;
};

}  // namespace platform::atspi
