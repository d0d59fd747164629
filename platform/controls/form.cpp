#include "platform/controls/form.h"

#include <algorithm>
#include <new>

#include "platform/base/exception.h"
#include "platform/controls/application.h"
#include "platform/controls/control.h"
#include "platform/controls/font_properties.h"
#include "platform/core/property_table.h"

namespace platform {

TForm::TForm(TComponent* owner) : TComponent(owner) {
  if (Application) canvas_.SetTextService(&Application->GetDriver().Text());
}

TForm::~TForm() {
  // The controls refer to this form as they go, so they go while it is whole.
  mouseCapture_ = nullptr;
  activeControl_ = nullptr;
  DestroyComponents();
  if (AccessibilityEvents* listener = AccessibilityListener()) listener->Destroyed(*this);
  // The pixels go first: a window that went with them still in memory it lent would hand them
  // back as a copy, a second screenful at the very end.
  pixels_.Reset(0, 0, color_);
  if (handle_ != 0) Application->GetDriver().DestroyNativeWindow(handle_);
  Application->FormDestroyed(*this);
}

const description::PropertyTable& TForm::Properties() const {
  using P = description::Published<TForm>;
  using description::PropertyReader;
  static const description::PropertyTable table(
      &TComponent::Properties(),
      WithFontProperties<TForm>({
          P::String("Caption", &TForm::SetCaption),
          P::Color("Color", &TForm::SetColor),
          P::Integer("Left", -32768, 32767, &TForm::SetLeft),
          P::Integer("Top", -32768, 32767, &TForm::SetTop),
          P::Integer("ClientWidth", 0, 32767, &TForm::SetClientWidth),
          P::Integer("ClientHeight", 0, 32767, &TForm::SetClientHeight),
          P::Choice<TBorderStyle>("BorderStyle", &TForm::SetBorderStyle,
                                  {{"bsNone", bsNone},
                                   {"bsSingle", bsSingle},
                                   {"bsSizeable", bsSizeable},
                                   {"bsDialog", bsDialog}}),
          P::Custom("BorderIcons",
                    [](TForm& form, const PropertyReader& r) {
                      TBorderIcons icons{false, false, false};
                      for (const std::string& item :
                           r.Set({"biSystemMenu", "biMinimize", "biMaximize"})) {
                        icons.systemMenu |= item == "biSystemMenu";
                        icons.minimize |= item == "biMinimize";
                        icons.maximize |= item == "biMaximize";
                      }
                      form.SetBorderIcons(icons);
                    }),
          P::Choice<TFormStyle>("FormStyle", &TForm::SetFormStyle,
                                {{"fsNormal", fsNormal}, {"fsStayOnTop", fsStayOnTop}}),
          P::Choice<TPosition>("Position", &TForm::SetPosition,
                               {{"poDesigned", poDesigned}, {"poScreenCenter", poScreenCenter}}),
          P::Choice<TWindowState>(
              "WindowState", &TForm::SetWindowState,
              {{"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}}),
          P::Event("OnCreate", &TForm::SetOnCreate),
          P::Event("OnShow", &TForm::SetOnShow),
          P::Event("OnHide", &TForm::SetOnHide),
          P::Event("OnActivate", &TForm::SetOnActivate),
          P::Event("OnDeactivate", &TForm::SetOnDeactivate),
      }));
  return table;
}

void TForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (handle_ != 0) Application->GetDriver().SetWindowCaption(handle_, caption_);
  if (AccessibilityEvents* listener = AccessibilityListener()) listener->NameChanged(*this);
}

void TForm::ScaleForPixelsPerInch(int pixelsPerInch) {
  if (pixelsPerInch <= 0 || pixelsPerInch == pixelsPerInch_) return;
  const int m = pixelsPerInch;
  const int d = pixelsPerInch_;
  // Set first: a control that draws a picture asks the form for its scale as it scales.
  pixelsPerInch_ = pixelsPerInch;
  font_.height = MulDiv(font_.height, m, d);
  clientWidth_ = MulDiv(clientWidth_, m, d);
  clientHeight_ = MulDiv(clientHeight_, m, d);
  for (TControl* control : controls_) {
    control->ChangeScale(m, d);
    if (visible_) control->FitContent();  // shown, so its fonts are had already
  }
  ApplyBounds();
  // Everything is painted again, at the size the window has now.
  InvalidateRect(TRect{0, 0, pixels_.Width(), pixels_.Height()});
}

void TForm::Loaded() {
  TComponent::Loaded();
  if (Application) ScaleForPixelsPerInch(Application->GetDriver().PixelsPerInch(0));
}

void TForm::ScaleChanged(int pixelsPerInch, const TRect& suggested) {
  if (windowState_ == wsNormal) {
    left_ = suggested.left;
    top_ = suggested.top;
  }
  if (pixelsPerInch == pixelsPerInch_) {
    ApplyBounds();
    return;
  }
  ScaleForPixelsPerInch(pixelsPerInch);
}

void TForm::SetLeft(int left) {
  left_ = left;
  ApplyBounds();
}

void TForm::SetTop(int top) {
  top_ = top;
  ApplyBounds();
}

void TForm::SetClientWidth(int width) {
  clientWidth_ = width;
  ApplyBounds();
}

void TForm::SetClientHeight(int height) {
  clientHeight_ = height;
  ApplyBounds();
}

int TForm::ClientWidth() const {
  return ClientBounds().Width();
}
int TForm::ClientHeight() const {
  return ClientBounds().Height();
}

TRect TForm::ClientBounds() const {
  if (handle_ == 0) return WantedBounds();
  return TRect{windowOrigin_.x, windowOrigin_.y, windowOrigin_.x + pixels_.Width(),
               windowOrigin_.y + pixels_.Height()};
}

TRect TForm::WantedBounds() const {
  if (windowState_ == wsMaximized && Application)
    return Application->GetDriver().MaximizedBounds(handle_);
  return TRect{left_, top_, left_ + clientWidth_, top_ + clientHeight_};
}

void TForm::SetWindowState(TWindowState state) {
  if (state == windowState_) return;
  windowState_ = state;
  ApplyBounds();
}

void TForm::ApplyBounds() {
  if (handle_ == 0) return;
  TRect bounds = WantedBounds();
  if (bounds == ClientBounds()) return;
  Place(bounds);
  Application->GetDriver().SetWindowBounds(handle_, bounds);
}

void TForm::Place(const TRect& bounds) {
  windowOrigin_ =
      TPoint{static_cast<std::int16_t>(bounds.left), static_cast<std::int16_t>(bounds.top)};
  if (bounds.Width() != pixels_.Width() || bounds.Height() != pixels_.Height())
    ResizePixels(bounds.Width(), bounds.Height());
}

void TForm::ResizePixels(int width, int height) {
  try {
    pixels_.Reset(width, height, color_);
  } catch (const std::bad_alloc&) {
    // Shown without its pixels it would show nothing, and what draws in it would draw in too
    // little: it goes.
    Hide();
    throw ENoPixels(*this, width, height);
  }
}

void TForm::ClientResized(int width, int height) {
  if (width == pixels_.Width() && height == pixels_.Height()) return;
  if (windowState_ != wsMaximized) {
    clientWidth_ = width;
    clientHeight_ = height;
  }
  // Told by the driver, outside any handler: a failure goes where a handler's would.
  Application->Call([&] { ResizePixels(width, height); });
}

void TForm::ScreenChanged() {
  if (windowState_ == wsMaximized) ApplyBounds();
}

void TForm::Centre() {
  if (position_ != poScreenCenter || windowState_ != wsNormal) return;
  TRect monitor = Application->GetDriver().PrimaryMonitorRect();
  // A screen smaller than the form keeps its top-left corner, where the caption and the first
  // controls are, on the screen.
  left_ = std::max(monitor.left, monitor.left + (monitor.Width() - clientWidth_) / 2);
  top_ = std::max(monitor.top, monitor.top + (monitor.Height() - clientHeight_) / 2);
}

void TForm::HandleNeeded() {
  Driver& driver = Application->GetDriver();
  Centre();
  if (handle_ != 0) {
    ApplyBounds();
    return;
  }
  if (hostWindow_) {
    std::string error;
    handle_ = driver.AdoptNativeWindow(*hostWindow_, pixels_, error);
    if (handle_ == 0) throw Exception(error);
    Place(WantedBounds());
    return;
  }
  WindowStyle style;
  style.caption = caption_;
  style.bounds = WantedBounds();
  style.frame = borderStyle_ == bsNone     ? FrameStyle::None
                : borderStyle_ == bsDialog ? FrameStyle::Dialog
                                           : FrameStyle::Sizeable;
  style.stayOnTop = formStyle_ == fsStayOnTop;
  style.exclusive = exclusiveInput_;
  style.systemMenu = borderIcons_.systemMenu;
  style.background = ColorToRGB(color_);
  if (!Application->Icon().Empty()) style.icon = &Application->Icon();
  style.windowClass = Application->ModuleName();
  style.owner = ownerWindow_;
  style.over = liesOver_ ? liesOver_->Handle() : 0;
  // The icon as sharp as the frame shows it; the driver may refer to it while the window lives.
  const int iconScale = WholeScale(pixelsPerInch_);
  if (style.icon && iconScale > 1) {
    frameIcon_ = style.icon->Magnified(iconScale);
    style.icon = &frameIcon_;
  }
  handle_ = driver.CreateNativeWindow(style, pixels_);
  Place(style.bounds);
  // The monitor the window came up on may have a scale of its own.
  const int own = driver.PixelsPerInch(handle_);
  if (own > 0 && own != pixelsPerInch_) {
    ScaleForPixelsPerInch(own);
    Centre();
    ApplyBounds();
  }
}

void TForm::Fire(const TNotifyEvent& handler) {
  if (handler) Application->Call(handler, this);
}

void TForm::Show() {
  Driver& driver = Application->GetDriver();
  if (visible_) {
    driver.SetWindowVisible(handle_, true);  // raises it
    Application->FormShown(*this);
    return;
  }
  visible_ = true;
  HandleNeeded();
  for (TControl* control : controls_)
    control->FitContent();
  // Every showing starts on a blank surface with the pen at the origin.
  pixels_.Fill(color_);
  canvas_.Restart();
  if (!controls_.empty()) invalid_ = TRect{0, 0, pixels_.Width(), pixels_.Height()};
  if (!activeControl_) SelectNext(true);
  Fire(onShow_);
  if (!visible_) return;  // the show handler hid it again
  if (AccessibilityEvents* listener = AccessibilityListener()) listener->WindowShown(*this);
  // Activation comes before the window appears, so one that maximises it shows it at its final
  // bounds: nothing is ever seen, and no input arrives, at the design bounds.
  Application->FormShown(*this);
  if (!visible_) return;
  // Appearing puts every pixel on the screen, so nothing is left to present.
  pixels_.TakeDirty();
  driver.SetWindowVisible(handle_, true);
}

void TForm::Hide() {
  if (!visible_) return;
  visible_ = false;
  mouseCapture_ = nullptr;
  Application->GetDriver().SetWindowVisible(handle_, false);
  if (AccessibilityEvents* listener = AccessibilityListener()) listener->WindowHidden(*this);
  Fire(onHide_);
  Application->FormHidden(*this);
}

void TForm::Close() {
  if (modal_) {
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
  } else if (Application->MainForm() == this) {
    Application->Terminate();
  } else {
    Hide();
  }
}

TModalResult TForm::ShowModal() {
  std::vector<TForm*> disabled;
  for (TForm* form : Application->Forms()) {
    if (form == this || !form->Enabled()) continue;
    form->SetEnabled(false);
    disabled.push_back(form);
  }
  modal_ = true;
  modalResult_ = mrNone;
  Show();
  while (modalResult_ == mrNone && !Application->Terminated())
    Application->HandleMessage();
  TModalResult result = modalResult_ == mrNone ? mrCancel : modalResult_;
  modal_ = false;
  for (TForm* form : disabled)
    form->SetEnabled(true);
  Hide();  // the window shown before it takes the keyboard back
  return result;
}

void TForm::DoCreate() {
  Fire(onCreate_);
}

void TForm::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (activeControl_) activeControl_->FocusShown(active);
  if (AccessibilityEvents* listener = AccessibilityListener()) {
    listener->WindowActivated(*this, active);
    if (active && activeControl_) listener->FocusChanged(*activeControl_);
  }
  Fire(active ? onActivate_ : onDeactivate_);
}

void TForm::WndProc(TMsg& msg) {
  switch (msg.message) {
    case wm::Close:
      Close();
      break;
    case wm::MouseMove:
    case wm::LButtonDown:
    case wm::LButtonUp:
    case wm::RButtonDown:
    case wm::RButtonUp:
    case wm::MButtonDown:
    case wm::MButtonUp:
      if (enabled_) MouseMessage(msg);
      break;
    case wm::KeyDown:
    case wm::KeyUp:
    case wm::Char:
      if (enabled_) KeyMessage(msg);
      break;
    default:
      break;
  }
}

void TForm::InsertControl(TControl& control) {
  controls_.push_back(&control);
  InvalidateRect(control.BoundsRect());
}

void TForm::RemoveControl(TControl& control) {
  if (activeControl_ == &control) activeControl_ = nullptr;
  if (mouseCapture_ == &control) mouseCapture_ = nullptr;
  std::erase(controls_, &control);
  InvalidateRect(control.BoundsRect());
}

// One rectangle around everything to paint again: a dialog's few controls need no more.
void TForm::InvalidateRect(const TRect& area) {
  invalid_ = Union(invalid_, area);
}

void TForm::Repaint() {
  if (controls_.empty()) return;
  InvalidateRect(TRect{0, 0, pixels_.Width(), pixels_.Height()});
}

void TForm::PaintInvalid() {
  if (!visible_ || invalid_.IsEmpty()) return;
  // A control that invalidates itself while painting waits for the next time.
  TRect area = invalid_;
  invalid_ = TRect{};
  PaintControls(area);
}

// Repaints an area: the form's colour, then every visible control over it, bottom to top.
void TForm::PaintControls(const TRect& area) {
  TRect clipped = Intersect(area, TRect{0, 0, pixels_.Width(), pixels_.Height()});
  if (clipped.IsEmpty()) return;
  canvas_.Brush().SetColor(color_);
  canvas_.FillRect(clipped);
  for (TControl* control : controls_) {
    if (!control->Visible()) continue;
    TRect clip = Intersect(control->BoundsRect(), clipped);
    if (clip.IsEmpty()) continue;
    TCanvasScope scope(canvas_,
                       TPoint{static_cast<std::int16_t>(control->Left()),
                              static_cast<std::int16_t>(control->Top())},
                       clip);
    control->Paint(canvas_);
  }
}

void TForm::SetActiveControl(TControl* control) {
  if (control == activeControl_) return;
  TControl* leaving = activeControl_;
  activeControl_ = control;
  if (leaving) {
    Application->Call([leaving](TObject*) { leaving->DoExit(); }, leaving);
    leaving->Invalidate();
  }
  // The leaving control's exit may have moved the focus on again.
  if (activeControl_ != control || !control) return;
  Application->Call([control](TObject*) { control->DoEnter(); }, control);
  control->Invalidate();
  if (activeControl_ != control || !active_) return;
  if (AccessibilityEvents* listener = AccessibilityListener()) listener->FocusChanged(*control);
}

bool TForm::SelectNext(bool forward) {
  std::vector<TControl*> order;
  for (TControl* control : controls_)
    if (control->TabStop() && control->CanFocus()) order.push_back(control);
  if (order.empty()) return false;
  // Tab order first, placing order among equals.
  std::ranges::stable_sort(order, {}, &TControl::TabOrder);
  auto current = std::ranges::find(order, activeControl_);
  std::ptrdiff_t count = static_cast<std::ptrdiff_t>(order.size());
  std::ptrdiff_t index = current == order.end() ? (forward ? -1 : count)
                                                : std::ranges::distance(order.begin(), current);
  index = ((index + (forward ? 1 : -1)) % count + count) % count;
  SetActiveControl(order[static_cast<std::size_t>(index)]);
  return true;
}

bool TForm::DialogKey(std::uint16_t key, TShiftState shift) {
  if (!enabled_) return false;
  // A form without anything to focus lets Tab through, as any other key.
  if (key == vk::Tab && !shift.ctrl && !shift.alt) return SelectNext(!shift.shift);
  // The focused control first (a focused button answers Enter itself), then the others.
  if (activeControl_ && activeControl_->Enabled() && activeControl_->DialogKey(key, true))
    return true;
  for (TControl* control : controls_)
    if (control != activeControl_ && control->Visible() && control->Enabled() &&
        control->DialogKey(key, false))
      return true;
  return false;
}

namespace {

TShiftState MouseShift(std::uint16_t flags) {
  TShiftState shift;
  shift.shift = (flags & mk::Shift) != 0;
  shift.ctrl = (flags & mk::Control) != 0;
  return shift;
}

struct Button {
  TMouseButton button;
  bool down;
};

Button ButtonOf(std::uint16_t message) {
  switch (message) {
    case wm::LButtonDown:
      return {TMouseButton::Left, true};
    case wm::LButtonUp:
      return {TMouseButton::Left, false};
    case wm::RButtonDown:
      return {TMouseButton::Right, true};
    case wm::RButtonUp:
      return {TMouseButton::Right, false};
    case wm::MButtonDown:
      return {TMouseButton::Middle, true};
    default:
      return {TMouseButton::Middle, false};
  }
}

}  // namespace

TControl* TForm::ControlAt(int x, int y) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if ((*it)->Visible() && (*it)->BoundsRect().Contains(x, y)) return *it;
  return nullptr;
}

void TForm::MouseMessage(const TMsg& msg) {
  TPoint point = MouseClientPoint(msg);
  int x = point.x;
  int y = point.y;
  TShiftState shift = MouseShift(msg.wParam);
  TControl* target = mouseCapture_ ? mouseCapture_ : ControlAt(x, y);
  // A disabled control takes no input; the click falls on the form.
  if (!target || !target->Enabled()) return;
  int cx = x - target->Left();
  int cy = y - target->Top();
  if (msg.message == wm::MouseMove) {
    target->MouseMove(shift, cx, cy);
    return;
  }
  Button button = ButtonOf(msg.message);
  if (button.down) {
    // The focus moves first, so the control that loses it has had its say before the click.
    if (button.button == TMouseButton::Left && target->TabStop() && target->CanFocus())
      SetActiveControl(target);
    mouseCapture_ = target;
    target->MouseDown(button.button, shift, cx, cy);
  } else {
    mouseCapture_ = nullptr;
    target->MouseUp(button.button, shift, cx, cy);
  }
}

void TForm::KeyMessage(const TMsg& msg) {
  TControl* target = activeControl_;
  if (!target || !target->Enabled()) return;
  if (msg.message == wm::Char) {
    char key = static_cast<char>(msg.wParam);
    target->KeyPress(key);
    return;
  }
  std::uint16_t key = msg.wParam;
  TShiftState shift = Application->ShiftState();
  if (msg.message == wm::KeyDown)
    target->KeyDown(key, shift);
  else
    target->KeyUp(key, shift);
}

AccessibleRole TForm::Role() const {
  return borderStyle_ == bsDialog ? AccessibleRole::Dialog : AccessibleRole::Frame;
}

AccessibleStates TForm::States() const {
  AccessibleStates states;
  states.enabled = enabled_;
  states.visible = visible_;
  // A window without controls, as the saver's, takes the keyboard itself.
  states.focusable = controls_.empty();
  states.focused = controls_.empty() && active_;
  states.active = active_;
  states.modal = modal_;
  return states;
}

Accessible* TForm::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return controls_[static_cast<std::size_t>(index)];
}

}  // namespace platform
