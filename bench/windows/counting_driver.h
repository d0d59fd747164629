#pragma once

#include <memory>

#include "platform/core/driver.h"
#include "platform/graphics/pixel_buffer.h"

namespace bench {

// The real driver, with its wake-ups counted (each Pump that returns is one) and the pixels it
// was asked to present. Given a window's pixels, it presents what changed in them before each
// wait, as the message loop does for a form.
class CountingDriver final : public platform::Driver {
 public:
  explicit CountingDriver(std::unique_ptr<platform::Driver> real) : real_(std::move(real)) {}
  long Wakes() const { return wakes_; }
  long long PixelsPresented() const { return pixelsPresented_; }
  void PresentBeforeEachWait(platform::WindowId window, platform::PixelBuffer& pixels) {
    window_ = window;
    pixels_ = &pixels;
  }

  platform::Micros Now() override { return real_->Now(); }
  std::uint32_t TimeOfDayMs() override { return real_->TimeOfDayMs(); }
  platform::TRect ScreenRect() override { return real_->ScreenRect(); }
  platform::TRect PrimaryMonitorRect() override { return real_->PrimaryMonitorRect(); }
  platform::TRect MaximizedBounds(platform::WindowId w) override {
    return real_->MaximizedBounds(w);
  }
  bool AllocateTimer() override { return real_->AllocateTimer(); }
  void FreeTimer() override { real_->FreeTimer(); }
  platform::WindowId CreateNativeWindow(const platform::WindowStyle& style,
                                        platform::PixelBuffer& pixels) override {
    return real_->CreateNativeWindow(style, pixels);
  }
  platform::WindowId AdoptNativeWindow(std::uint64_t native, platform::PixelBuffer& pixels,
                                       std::string& error) override {
    return real_->AdoptNativeWindow(native, pixels, error);
  }
  void DestroyNativeWindow(platform::WindowId w) override { real_->DestroyNativeWindow(w); }
  void SetWindowVisible(platform::WindowId w, bool visible) override {
    real_->SetWindowVisible(w, visible);
  }
  void ActivateWindow(platform::WindowId w) override { real_->ActivateWindow(w); }
  void SetWindowBounds(platform::WindowId w, const platform::TRect& bounds) override {
    real_->SetWindowBounds(w, bounds);
  }
  void SetWindowCaption(platform::WindowId w, std::string_view caption) override {
    real_->SetWindowCaption(w, caption);
  }
  void Present(platform::WindowId w, const platform::DirtyRegion& dirty) override {
    pixelsPresented_ += dirty.Area();
    real_->Present(w, dirty);
  }
  bool Pump(platform::Micros deadline, platform::DriverEvents& events) override {
    if (pixels_ && !pixels_->Dirty().IsEmpty()) Present(window_, pixels_->TakeDirty());
    ++wakes_;
    return real_->Pump(deadline, events);
  }
  platform::TPoint CursorPos() override { return real_->CursorPos(); }
  bool CursorPosKnown() override { return real_->CursorPosKnown(); }
  void SetCursorVisible(bool visible) override { real_->SetCursorVisible(visible); }
  std::uint8_t TranslateKey(const platform::TMsg& keyDown) override {
    return real_->TranslateKey(keyDown);
  }
  void DefaultProcessing(const platform::TMsg& msg) override { real_->DefaultProcessing(msg); }
  platform::TextService& Text() override { return real_->Text(); }
  void Beep() override { real_->Beep(); }
  void MessageBoxShown(platform::WindowId w, std::string_view caption,
                       std::string_view text) override {
    real_->MessageBoxShown(w, caption, text);
  }

 private:
  std::unique_ptr<platform::Driver> real_;
  long wakes_ = 0;
  long long pixelsPresented_ = 0;
  platform::WindowId window_ = 0;
  platform::PixelBuffer* pixels_ = nullptr;
};

}  // namespace bench
