/*
 * Keeps a timer's slot in the message loop's TimerService in step with its enabled state, interval
 * and handler. The setters go through UpdateTimer, which gives up the old slot and starts a new
 * one when all three allow it, so id_ names the running slot or is 0.
 */
#include "platform/core/timer.h"

#include "platform/core/message_loop.h"
#include "platform/core/property_table.h"

namespace platform {

TTimer::~TTimer() {
  // The loop may already be gone here, and its timers with it.
  if (id_ != 0 && MessageLoop) MessageLoop->Timers().Stop(id_);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(std::uint16_t interval) {
  if (interval == interval_) return;
  interval_ = interval;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  // Unlike the other setters this one has no early return, so assigning a handler restarts a
  // running count.
  UpdateTimer();
}

// A system timer runs only while there is something for it to do.
void TTimer::UpdateTimer() {
  TimerService& timers = MessageLoop->Timers();
  if (id_ != 0) timers.Stop(id_);
  // Cleared before Start, which can throw: id_ must not go on naming a slot that was given up.
  id_ = 0;
  if (enabled_ && interval_ != 0 && onTimer_)
    id_ = timers.Start(*this, interval_, MessageLoop->GetDriver().Now());
}

void TTimer::Timer() {
  if (onTimer_) onTimer_(this);
}

const description::PropertyTable& TTimer::Properties() const {
  using P = description::Published<TTimer>;
  static const description::PropertyTable table(
      &TComponent::Properties(),
      {P::Boolean("Enabled", &TTimer::SetEnabled),
       P::Custom("Interval",
                 [](TTimer& timer, const description::PropertyReader& r) {
                   // The range check makes the narrowing cast lossless; 0 is accepted and leaves
                   // the timer stopped.
                   timer.SetInterval(static_cast<std::uint16_t>(r.Integer(0, 65535)));
                 }),
       P::Event("OnTimer", &TTimer::SetOnTimer)});
  return table;
}

}  // namespace platform
