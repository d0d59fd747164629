#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/exception.h"
#include "platform/base/types.h"
#include "platform/core/accessible.h"
#include "platform/core/component.h"
#include "platform/core/messages.h"
#include "platform/core/published.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/runtime/scaling.h"

namespace platform {

class TControl;

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poScreenCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

// What a modal form ends with; 0 while it runs.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;

struct TBorderIcons {
  bool systemMenu = true;
  bool minimize = true;
  bool maximize = true;
};

class TForm;

// A form's pixels did not fit in memory: the form is hidden (its hide handler stops whatever
// draws in it), and a run whose main form it is ends, failed.
class ENoPixels : public EOutOfResources {
 public:
  ENoPixels(const TForm& form, int width, int height)
      : EOutOfResources("Not enough memory for a window of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels"),
        form_(&form) {}
  const TForm* Form() const { return form_; }

 private:
  const TForm* form_;
};

// A top-level window. Its native window is made when it is first shown; its client pixels
// live here and are drawn on through Canvas(), whose text comes from the driver. Child controls
// paint themselves on that canvas, and the form routes the mouse and the keyboard to them.
// To assistive technology it is a dialog (with a dialog's frame) or a frame, holding its
// controls, in the order they were placed.
class TForm : public TComponent, public Accessible {
 public:
  static constexpr std::string_view kClassName = "TForm";

  explicit TForm(TComponent* owner);

  std::string_view ClassName() const override { return kClassName; }
  const description::PropertyTable& Properties() const override;
  // The embedded description the application loads before the creation handler; empty for none.
  virtual std::string_view DescriptionName() const { return {}; }
  // The handlers and component fields the form class publishes to its description.
  virtual const PublishedMembers* Published() const { return nullptr; }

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
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font) { font_ = font; }

  // The pixels per inch the form is laid out for: its design's until it is loaded, then the
  // display's, and the window's own once it has one (a monitor of another scale).
  int PixelsPerInch() const { return pixelsPerInch_; }
  // Lays the form out again for `pixelsPerInch`: its client size, its font and its controls
  // scale by the ratio to the one it had, as the component library scales a form.
  void ScaleForPixelsPerInch(int pixelsPerInch);
  // A loaded form takes the display's scale.
  void Loaded() override;

  // While shown, the window lies above every other client's windows and takes all keyboard and
  // pointer input, as a screen saver's does. Takes effect when the native window is made.
  bool ExclusiveInput() const { return exclusiveInput_; }
  void SetExclusiveInput(bool exclusive) { exclusiveInput_ = exclusive; }
  // Shows the form in a window a host program handed over (its native id; 0 for the screen's
  // own window) instead of one of its own; maximised, it takes that window's size. Takes effect
  // when the native window is made, which throws when the host's window cannot be had.
  void SetHostWindow(std::uint64_t native) { hostWindow_ = native; }
  // Another program's window that the form's window belongs to (0: none).
  void SetOwnerWindow(std::uint64_t native) { ownerWindow_ = native; }
  // The program's own form this one lies over while both show, such as the form a message box
  // comes up from; nullptr: none. Taken when the form's window is made.
  void SetLiesOver(const TForm* form) { liesOver_ = form; }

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
  // A disabled form takes no mouse or keyboard input, as while a modal form runs.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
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
  // Closing the main form ends the application; closing any other form hides it. A modal
  // form ends its modal run instead, with mrCancel unless a result is set.
  void Close();
  // Shows the form and runs messages until its ModalResult is set (or the application ends);
  // every other form is disabled meanwhile. Returns the result; the form is hidden again.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }

  // Child controls, in the order they were placed (the later ones on top).
  const std::vector<TControl*>& Controls() const { return controls_; }
  // The control the keyboard goes to; moving the focus runs the leaving control's exit first.
  TControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TControl* control);
  // Moves the focus to the next (or previous) focusable control in tab order, wrapping; false
  // when there is none.
  bool SelectNext(bool forward);
  // Tab, and the keys buttons answer to (Enter, Esc, Space); true when the key was used.
  bool DialogKey(std::uint16_t key, TShiftState shift);

  // Called by the application object.
  void DoCreate();
  void SetActive(bool active);
  void ClientResized(int width, int height);
  // Paints the area whose look changed since; before each present.
  void PaintInvalid();
  // Paints all of a form that has controls again before the next present, as when the colours
  // they are drawn in have changed; a form without controls draws on its own.
  void Repaint();
  // A maximised form takes the screen's new bounds.
  void ScreenChanged();
  // The window went to a monitor of another scale: laid out for it, with its client area's
  // corner where the system suggests.
  void ScaleChanged(int pixelsPerInch, const TRect& suggested);
  virtual void WndProc(TMsg& msg);

  // Called by controls as they join and leave the form, and when their look changes.
  void InsertControl(TControl& control);
  void RemoveControl(TControl& control);
  void InvalidateRect(const TRect& area);

  AccessibleRole Role() const override;
  std::string AccessibleName() const override { return caption_; }
  AccessibleStates States() const override;
  TRect ScreenBounds() const override { return ClientBounds(); }
  int ChildCount() const override { return static_cast<int>(controls_.size()); }
  Accessible* Child(int index) const override;
  Accessible* AccessibleParent() const override { return nullptr; }
  WindowId Window() const override { return handle_; }

 protected:
  // Only the application destroys forms (TApplication::DestroyForm), a shown one hidden first.
  ~TForm() override;
  friend class TApplication;

 private:
  void HandleNeeded();
  // Centres the design bounds on the primary monitor, for a form placed so.
  void Centre();
  // Where the client area belongs now: the design bounds, or what the driver gives maximised.
  TRect WantedBounds() const;
  // Moves the native window to the wanted bounds; a changed size starts the surface afresh.
  void ApplyBounds();
  void Place(const TRect& bounds);
  // New pixels of that size; throws ENoPixels, the form hidden, when they cannot be had.
  void ResizePixels(int width, int height);
  void Fire(const TNotifyEvent& handler);
  void PaintControls(const TRect& area);
  void MouseMessage(const TMsg& msg);
  TControl* ControlAt(int x, int y) const;
  void KeyMessage(const TMsg& msg);

  std::string caption_;
  TColor color_ = clBtnFace;
  TBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_;
  TFormStyle formStyle_ = fsNormal;
  bool exclusiveInput_ = false;
  std::optional<std::uint64_t> hostWindow_;
  std::uint64_t ownerWindow_ = 0;
  const TForm* liesOver_ = nullptr;
  TPosition position_ = poDesigned;
  TWindowState windowState_ = wsNormal;
  TFont font_;
  int pixelsPerInch_ = kDesignPixelsPerInch;
  int left_ = 0;
  int top_ = 0;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  TPoint windowOrigin_;  // of the client area, while the native window exists
  TBitmap frameIcon_;    // the application's icon at the form's scale, where that is not 1

  bool visible_ = false;
  bool active_ = false;
  bool enabled_ = true;
  bool modal_ = false;
  TModalResult modalResult_ = mrNone;
  WindowId handle_ = 0;
  PixelBuffer pixels_;
  TCanvas canvas_{pixels_};

  std::vector<TControl*> controls_;
  TRect invalid_;  // client area to paint again, empty when none
  TControl* activeControl_ = nullptr;
  TControl* mouseCapture_ = nullptr;  // the control a button went down on, until it comes up

  TNotifyEvent onCreate_;
  TNotifyEvent onShow_;
  TNotifyEvent onHide_;
  TNotifyEvent onActivate_;
  TNotifyEvent onDeactivate_;
};

}  // namespace platform
