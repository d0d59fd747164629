#pragma once

#include <cstdint>

#include "platform/core/component.h"

namespace platform {

// Delivers OnTimer through the message queue every Interval milliseconds while enabled. Changing
// the interval or the enabled state restarts the count.
class TTimer : public TComponent {
 public:
  static constexpr std::string_view kClassName = "TTimer";

  explicit TTimer(TComponent* owner) : TComponent(owner) {}
  ~TTimer() override;

  std::string_view ClassName() const override { return kClassName; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  std::uint16_t Interval() const { return interval_; }
  void SetInterval(std::uint16_t interval);
  void SetOnTimer(TNotifyEvent handler);

  const description::PropertyTable& Properties() const override;

  // Called by the loop when a tick is dispatched.
  void Timer();

 private:
  void UpdateTimer();

  bool enabled_ = true;
  std::uint16_t interval_ = 1000;
  TNotifyEvent onTimer_;
  int id_ = 0;  // 0 while no system timer runs
};

}  // namespace platform
