#include "platform/drivers/x11/x11_power.h"

#include <X11/Xlibint.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/dpmsproto.h>

namespace platform::x11 {

namespace {

// Xlib drops a generic event of an extension it has no converter for. The change only says
// that the level moved; the level itself is asked for, so nothing of the event is kept.
Bool KeepChange(Display* display, XGenericEventCookie* cookie, xEvent* wire) {
  const auto* generic = reinterpret_cast<const xGenericEvent*>(wire);
  cookie->type = GenericEvent;
  cookie->serial = _XSetLastRequestRead(display, reinterpret_cast<xGenericReply*>(wire));
  cookie->send_event = (generic->type & 0x80) != 0;
  cookie->display = display;
  cookie->extension = generic->extension;
  cookie->evtype = generic->evtype;
  cookie->cookie = 0;
  cookie->data = nullptr;
  return True;
}

// The request whose error the handler below takes, while it is installed.
struct Refusal {
  Display* display = nullptr;
  unsigned long serial = 0;
  int opcode = 0;
  bool seen = false;
  XErrorHandler before = nullptr;
};
Refusal refusal;

int TakeRefusal(Display* display, XErrorEvent* error) {
  if (display == refusal.display && error->serial == refusal.serial &&
      error->request_code == refusal.opcode && error->minor_code == X_DPMSSelectInput) {
    refusal.seen = true;
    return 0;
  }
  return refusal.before ? refusal.before(display, error) : 0;
}

// libXext has no call for this request of version 1.2; it is one word. (Xlib's SyncHandle
// names its display `dpy`.)
void SendSelect(Display* dpy, int opcode) {
  LockDisplay(dpy);
  auto* request = static_cast<xDPMSSelectInputReq*>(
      _XGetRequest(dpy, X_DPMSSelectInput, sz_xDPMSSelectInputReq));
  request->reqType = static_cast<CARD8>(opcode);
  request->dpmsReqType = X_DPMSSelectInput;
  request->eventMask = DPMSInfoNotifyMask;
  UnlockDisplay(dpy);
  SyncHandle();
}

}  // namespace

// Xorg 21.1 reports version 1.2 and answers this request with BadRequest: only its answer
// tells.
bool DisplayPower::Select(Display* display, int opcode) {
  refusal = Refusal{display, NextRequest(display), opcode, false, nullptr};
  refusal.before = XSetErrorHandler(TakeRefusal);
  SendSelect(display, opcode);
  XSync(display, False);
  XSetErrorHandler(refusal.before);
  bool taken = !refusal.seen;
  refusal = Refusal{};
  return taken;
}

DisplayPower::DisplayPower(Display* display, SelectChanges select) : display_(display) {
  int event = 0;
  int error = 0;
  if (!XQueryExtension(display, DPMSExtensionName, &opcode_, &event, &error)) return;
  int major = 0;
  int minor = 0;
  if (!DPMSGetVersion(display, &major, &minor)) return;
  present_ = true;
  if (major > 1 || (major == 1 && minor >= 2)) {
    // Set first: a change may come in right behind the answer.
    XESetWireToEventCookie(display, opcode_, KeepChange);
    told_ = select(display, opcode_);
  }
  Ask();
}

bool DisplayPower::IsChange(const XEvent& event) const {
  return present_ && event.type == GenericEvent && event.xcookie.extension == opcode_ &&
         event.xcookie.evtype == DPMSInfoNotify;
}

bool DisplayPower::Ask() {
  if (!present_) return false;
  CARD16 level = DPMSModeOn;
  BOOL enabled = False;
  bool on = !DPMSInfo(display_, &level, &enabled) || !enabled || level == DPMSModeOn;
  bool changed = on != on_;
  on_ = on;
  return changed;
}

Micros DisplayPower::NextAsk() const {
  if (!present_ || told_) return kForever;
  return askedAt_ + (on_ ? kAskPeriodLit : kAskPeriodOff);
}

bool DisplayPower::AskWhenDue(Micros now) {
  if (now < NextAsk()) return false;
  askedAt_ = now;
  return Ask();
}

bool DisplayPower::AskAfterEvent(Micros now) {
  if (!present_ || told_ || on_) return false;
  askedAt_ = now;
  return Ask();
}

}  // namespace platform::x11
