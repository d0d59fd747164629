#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace platform {

// One message as the loop takes it from the queue.
struct TMsg {
  WindowId hwnd = 0;
  std::uint16_t message = 0;
  std::uint16_t wParam = 0;
  std::uint32_t lParam = 0;
  std::uint32_t time = 0;  // milliseconds, wrapping
  TPoint pt;               // cursor position in screen coordinates when the message was queued
};

// Message numbers. Mouse messages carry client coordinates in lParam: x low 16 bits, y high 16
// bits.
namespace wm {
inline constexpr std::uint16_t Activate = 0x0006;
inline constexpr std::uint16_t Close = 0x0010;
inline constexpr std::uint16_t ActivateApp = 0x001C;
inline constexpr std::uint16_t NcActivate = 0x0086;
inline constexpr std::uint16_t KeyDown = 0x0100;
inline constexpr std::uint16_t KeyUp = 0x0101;
inline constexpr std::uint16_t Char = 0x0102;
inline constexpr std::uint16_t SysKeyDown = 0x0104;
inline constexpr std::uint16_t SysKeyUp = 0x0105;
inline constexpr std::uint16_t SysChar = 0x0106;
inline constexpr std::uint16_t Timer = 0x0113;
inline constexpr std::uint16_t MouseMove = 0x0200;
inline constexpr std::uint16_t LButtonDown = 0x0201;
inline constexpr std::uint16_t LButtonUp = 0x0202;
inline constexpr std::uint16_t RButtonDown = 0x0204;
inline constexpr std::uint16_t RButtonUp = 0x0205;
inline constexpr std::uint16_t MButtonDown = 0x0207;
inline constexpr std::uint16_t MButtonUp = 0x0208;
// A touch or a pen coming down on a window, or a pen coming into its range; the mouse messages
// a touch or a pen's tip stands for follow it.
inline constexpr std::uint16_t PointerDown = 0x0246;
}  // namespace wm

// Virtual-key codes carried in wParam of key messages.
namespace vk {
inline constexpr std::uint16_t Back = 0x08;
inline constexpr std::uint16_t Tab = 0x09;
inline constexpr std::uint16_t Return = 0x0D;
inline constexpr std::uint16_t Shift = 0x10;
inline constexpr std::uint16_t Control = 0x11;
inline constexpr std::uint16_t Menu = 0x12;  // Alt
inline constexpr std::uint16_t Escape = 0x1B;
inline constexpr std::uint16_t Space = 0x20;
inline constexpr std::uint16_t End = 0x23;
inline constexpr std::uint16_t Home = 0x24;
inline constexpr std::uint16_t Left = 0x25;
inline constexpr std::uint16_t Up = 0x26;
inline constexpr std::uint16_t Right = 0x27;
inline constexpr std::uint16_t Down = 0x28;
inline constexpr std::uint16_t Delete = 0x2E;
// Digits and letters use their upper-case ASCII codes: '0'..'9' and 'A'..'Z'.
}  // namespace vk

// Bits of a key message's lParam: a repeat count (low 16 bits), the scan code (bits 16-23), and
// these flags.
namespace kf {
inline constexpr std::uint32_t RepeatOnce = 1;
inline constexpr std::uint32_t AltHeld = 1u << 29;
inline constexpr std::uint32_t WasDown = 1u << 30;
inline constexpr std::uint32_t GoingUp = 1u << 31;
}  // namespace kf

// Mouse-button flags carried in wParam of mouse messages.
namespace mk {
inline constexpr std::uint16_t LButton = 0x0001;
inline constexpr std::uint16_t RButton = 0x0002;
inline constexpr std::uint16_t Shift = 0x0004;
inline constexpr std::uint16_t Control = 0x0008;
inline constexpr std::uint16_t MButton = 0x0010;
}  // namespace mk

// Packs client coordinates the way mouse messages carry them.
constexpr std::uint32_t MakeMouseLParam(int x, int y) {
  return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
         static_cast<std::uint16_t>(x);
}

// A mouse message's point, its two halves read as signed 16-bit client coordinates: left of
// or above the client area is negative, as for a pointer captured and dragged outside.
constexpr TPoint MouseClientPoint(const TMsg& msg) {
  return TPoint{static_cast<std::int16_t>(msg.lParam & 0xFFFF),
                static_cast<std::int16_t>(msg.lParam >> 16)};
}

// The same two halves read unsigned, 0 to 65535, as the saver's dismissal rule takes them.
struct MouseWords {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
};
constexpr MouseWords MouseUnsignedPoint(const TMsg& msg) {
  return MouseWords{static_cast<std::uint16_t>(msg.lParam & 0xFFFF),
                    static_cast<std::uint16_t>(msg.lParam >> 16)};
}

}  // namespace platform
