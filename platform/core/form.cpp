#include "platform/core/form.h"

#include "platform/core/application.h"
#include "platform/description/property_reader.h"

namespace platform {

TForm::TForm(TComponent* owner) : TComponent(owner) {}

TForm::~TForm() {
  // The pixels go first: a window that went with them still in memory it lent would hand them
  // back as a copy, a second screenful at the very end.
  pixels_.Reset(0, 0, color_);
  if (handle_ != 0) Application->GetDriver().DestroyNativeWindow(handle_);
  Application->FormDestroyed(*this);
}

void TForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (handle_ != 0) Application->GetDriver().SetWindowCaption(handle_, caption_);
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
    pixels_.Reset(bounds.Width(), bounds.Height(), color_);
}

void TForm::ClientResized(int width, int height) {
  if (width == pixels_.Width() && height == pixels_.Height()) return;
  if (windowState_ != wsMaximized) {
    clientWidth_ = width;
    clientHeight_ = height;
  }
  pixels_.Reset(width, height, color_);
}

void TForm::ScreenChanged() {
  if (windowState_ == wsMaximized) ApplyBounds();
}

void TForm::HandleNeeded() {
  Driver& driver = Application->GetDriver();
  if (position_ == poScreenCenter && windowState_ == wsNormal) {
    TRect monitor = driver.PrimaryMonitorRect();
    left_ = monitor.left + (monitor.Width() - clientWidth_) / 2;
    top_ = monitor.top + (monitor.Height() - clientHeight_) / 2;
  }
  if (handle_ != 0) {
    ApplyBounds();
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
  style.background = color_;
  if (!Application->Icon().Empty()) style.icon = &Application->Icon();
  handle_ = driver.CreateNativeWindow(style, pixels_);
  Place(style.bounds);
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
  // Every showing starts on a blank surface with the pen at the origin.
  pixels_.Fill(color_);
  canvas_.Restart();
  Fire(onShow_);
  if (!visible_) return;  // the show handler hid it again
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
  Application->GetDriver().SetWindowVisible(handle_, false);
  Fire(onHide_);
  Application->FormHidden(*this);
}

void TForm::Close() {
  if (Application->MainForm() == this) {
    Application->Terminate();
  } else {
    Hide();
  }
}

void TForm::DoCreate() {
  Fire(onCreate_);
}

void TForm::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  Fire(active ? onActivate_ : onDeactivate_);
}

void TForm::WndProc(TMsg& msg) {
  if (msg.message == wm::Close) Close();
}

TNotifyEvent TForm::FindHandler(std::string_view) {
  return {};
}

bool TForm::SetProperty(const description::PropertyReader& property) {
  std::string_view name = property.Name();
  if (name == "Caption") {
    SetCaption(property.String());
  } else if (name == "Color") {
    SetColor(property.Color());
  } else if (name == "Left") {
    SetLeft(static_cast<int>(property.Integer(-32768, 32767)));
  } else if (name == "Top") {
    SetTop(static_cast<int>(property.Integer(-32768, 32767)));
  } else if (name == "ClientWidth") {
    SetClientWidth(static_cast<int>(property.Integer(0, 32767)));
  } else if (name == "ClientHeight") {
    SetClientHeight(static_cast<int>(property.Integer(0, 32767)));
  } else if (name == "BorderStyle") {
    SetBorderStyle(property.Choice<TBorderStyle>({{"bsNone", bsNone},
                                                  {"bsSingle", bsSingle},
                                                  {"bsSizeable", bsSizeable},
                                                  {"bsDialog", bsDialog}}));
  } else if (name == "BorderIcons") {
    TBorderIcons icons{false, false, false};
    for (const std::string& item : property.Set({"biSystemMenu", "biMinimize", "biMaximize"})) {
      if (item == "biSystemMenu") icons.systemMenu = true;
      if (item == "biMinimize") icons.minimize = true;
      if (item == "biMaximize") icons.maximize = true;
    }
    SetBorderIcons(icons);
  } else if (name == "FormStyle") {
    SetFormStyle(
        property.Choice<TFormStyle>({{"fsNormal", fsNormal}, {"fsStayOnTop", fsStayOnTop}}));
  } else if (name == "Position") {
    SetPosition(property.Choice<TPosition>(
        {{"poDesigned", poDesigned}, {"poScreenCenter", poScreenCenter}}));
  } else if (name == "WindowState") {
    SetWindowState(property.Choice<TWindowState>(
        {{"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}}));
  } else if (name == "Font.Name") {
    font_.name = property.String();
  } else if (name == "Font.Height") {
    font_.height = static_cast<int>(property.Integer(-32768, 32767));
  } else if (name == "Font.Color") {
    font_.color = property.Color();
  } else if (name == "OnCreate") {
    SetOnCreate(property.Handler());
  } else if (name == "OnShow") {
    SetOnShow(property.Handler());
  } else if (name == "OnHide") {
    SetOnHide(property.Handler());
  } else if (name == "OnActivate") {
    SetOnActivate(property.Handler());
  } else if (name == "OnDeactivate") {
    SetOnDeactivate(property.Handler());
  } else {
    return TComponent::SetProperty(property);
  }
  return true;
}

}  // namespace platform
