#pragma once

#include <string>
#include <string_view>

#include "platform/core/messages.h"
#include "platform/core/object.h"
#include "platform/core/types.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform {

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poScreenCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

struct TBorderIcons {
  bool systemMenu = true;
  bool minimize = true;
  bool maximize = true;
};

struct TFont {
  std::string name = "System";
  int height = -13;
  TColor color = clWindowText;
};

// A top-level window. Its native window is made when it is first shown; its client pixels
// live here and are drawn on through Canvas().
class TForm : public TComponent {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  std::string_view ClassName() const override { return "TForm"; }
  // The embedded description the application loads before the creation handler; empty for none.
  virtual std::string_view DescriptionName() const { return {}; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style) { borderStyle_ = style; }
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons) { borderIcons_ = icons; }
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle style) { formStyle_ = style; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  TFont& Font() { return font_; }

  // While shown, the window lies above every other client's windows and takes all keyboard and
  // pointer input, as a screen saver's does. Takes effect when the native window is made.
  bool ExclusiveInput() const { return exclusiveInput_; }
  void SetExclusiveInput(bool exclusive) { exclusiveInput_ = exclusive; }

  // Design bounds of the client area, used while the form is not maximised.
  int Left() const { return left_; }
  int Top() const { return top_; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetClientWidth(int width);
  void SetClientHeight(int height);
  // The client area as it is now: the screen while maximised. Once the native window exists its
  // size is the pixel buffer's, the one record of it.
  int ClientWidth() const;
  int ClientHeight() const;
  TRect ClientBounds() const;

  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);

  bool Visible() const { return visible_; }
  bool Active() const { return active_; }
  WindowId Handle() const { return handle_; }
  TCanvas& Canvas() { return canvas_; }
  const PixelBuffer& Pixels() const { return pixels_; }
  PixelBuffer& Pixels() { return pixels_; }

  void SetOnCreate(TNotifyEvent handler) { onCreate_ = std::move(handler); }
  void SetOnShow(TNotifyEvent handler) { onShow_ = std::move(handler); }
  void SetOnHide(TNotifyEvent handler) { onHide_ = std::move(handler); }
  void SetOnActivate(TNotifyEvent handler) { onActivate_ = std::move(handler); }
  void SetOnDeactivate(TNotifyEvent handler) { onDeactivate_ = std::move(handler); }

  // Makes the form visible and active: its show handler runs, then its activation, and the
  // window appears last, at the bounds they left it with.
  void Show();
  // Makes the form invisible; its hide handler runs.
  void Hide();
  // Closing the main form ends the application; closing any other form hides it.
  void Close();

  // Called by the application object.
  void DoCreate();
  void SetActive(bool active);
  void ClientResized(int width, int height);
  // A maximised form takes the screen's new bounds.
  void ScreenChanged();
  virtual void WndProc(TMsg& msg);

  // The handler a description names, from this form class's published methods.
  virtual TNotifyEvent FindHandler(std::string_view name);
  bool SetProperty(const description::PropertyReader& property) override;

 private:
  void HandleNeeded();
  // Where the client area belongs now: the design bounds, or what the driver gives maximised.
  TRect WantedBounds() const;
  // Moves the native window to the wanted bounds; a changed size starts the surface afresh.
  void ApplyBounds();
  void Place(const TRect& bounds);
  void Fire(const TNotifyEvent& handler);

  std::string caption_;
  TColor color_ = clBtnFace;
  TBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_;
  TFormStyle formStyle_ = fsNormal;
  bool exclusiveInput_ = false;
  TPosition position_ = poDesigned;
  TWindowState windowState_ = wsNormal;
  TFont font_;
  int left_ = 0;
  int top_ = 0;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  TPoint windowOrigin_;  // of the client area, while the native window exists

  bool visible_ = false;
  bool active_ = false;
  WindowId handle_ = 0;
  PixelBuffer pixels_;
  TCanvas canvas_{pixels_};

  TNotifyEvent onCreate_;
  TNotifyEvent onShow_;
  TNotifyEvent onHide_;
  TNotifyEvent onActivate_;
  TNotifyEvent onDeactivate_;
};

// Finds a handler by name in a form class's table of published methods.
template <typename Form>
struct PublishedMethod {
  std::string_view name;
  void (Form::*method)(TObject* sender);
};

template <typename Form>
TNotifyEvent FindPublished(Form& form, std::string_view name,
                           std::initializer_list<PublishedMethod<Form>> methods) {
  for (const auto& entry : methods)
    if (entry.name == name)
      return [&form, method = entry.method](TObject* sender) { (form.*method)(sender); };
  return {};
}

}  // namespace platform
