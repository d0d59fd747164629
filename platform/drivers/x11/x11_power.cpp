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

// libXext has no call for this request of version 1.2; it is one word. (Xlib's SyncHandle
// names its display `dpy`.)
void SelectChanges(Display* dpy, int opcode) {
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

DisplayPower::DisplayPower(Display* display) : display_(display) {
  int event = 0;
  int error = 0;
  if (!XQueryExtension(display, DPMSExtensionName, &opcode_, &event, &error)) return;
  int major = 0;
  int minor = 0;
  if (!DPMSGetVersion(display, &major, &minor)) return;
  present_ = true;
  if (major > 1 || (major == 1 && minor >= 2)) {
    XESetWireToEventCookie(display, opcode_, KeepChange);
    SelectChanges(display, opcode_);
  } else {
    polled_ = true;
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

bool DisplayPower::AskWhenDue(Micros now) {
  if (!polled_ || now < askedAt_ + kAskPeriod) return false;
  askedAt_ = now;
  return Ask();
}

}  // namespace platform::x11
