#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/base/types.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/graphics/font.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/graphics/text_service.h"

namespace platform {

// The bevels of a classic dialog, 2 pixels wide, in the classic scheme's colours.
enum class TEdgeStyle {
  Raised,   // a button at rest: white and black outside, silver and gray inside
  Sunken,   // an edit field: gray and white outside, black and silver inside
  Pressed,  // a button held down: black, then gray, all round
};

// Draws into a window's pixel buffer. Coordinates are the window system's 16-bit client pixels,
// counted from the origin; nothing is drawn outside the clip rectangle or the buffer. Every call
// marks what it changed dirty.
class TCanvas {
 public:
  explicit TCanvas(PixelBuffer& pixels, TextService* text = nullptr)
      : pixels_(pixels), text_(text) {}

  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }
  TFont& Font() { return font_; }
  void SetFont(const TFont& font) { font_ = font; }
  // Where text comes from; without one, text draws nothing and measures 0.
  void SetTextService(TextService* text) { text_ = text; }

  // Where the canvas's (0, 0) lies in the buffer.
  TPoint Origin() const { return origin_; }
  void SetOrigin(TPoint origin) { origin_ = origin; }
  // In buffer coordinates, as set; the buffer's bounds cut it further when drawing.
  const TRect& ClipRect() const { return clip_; }
  void SetClipRect(const TRect& clip) {
    clip_ = clip;
    visibleWidth_ = -1;
  }
  void ResetClipRect() { SetClipRect(kNoClip); }

  TPoint PenPos() const { return penPos_; }
  void MoveTo(int x, int y);
  // Draws from the pen position to (x, y) without painting (x, y) itself; the pen ends there.
  void LineTo(int x, int y);

  // Fills the rectangle (right and bottom exclusive) with the brush colour.
  void FillRect(const TRect& rect);
  // A 1-pixel frame just inside the rectangle, in the brush colour.
  void FrameRect(const TRect& rect);
  // The 2-pixel bevel just inside the rectangle; the face is left alone. Returns the face: the
  // rectangle less the bevel. A pressed button draws its contents one pixel right and down.
  TRect DrawEdge(const TRect& rect, TEdgeStyle style);
  // Inverts every other pixel of a 1-pixel frame just inside the rectangle, starting with its
  // top-left corner; drawing it twice puts the pixels back.
  void DrawFocusRect(const TRect& rect);

  // Copies a bitmap, or the part of it in `source` (clipped to the bitmap), with its top-left
  // at (x, y). Pixels of the transparent colour, if one is given, are left out.
  void Draw(int x, int y, const TBitmap& bitmap);
  void Draw(int x, int y, const TBitmap& bitmap, const TRect& source,
            std::optional<TColor> transparent = std::nullopt);

  // UTF-8 text in the font, the top-left of its cell at (x, y), on a transparent background.
  void TextOut(int x, int y, std::string_view text);
  int TextWidth(std::string_view text);
  // Where the text's ink lies from where TextOut would put it (TextService::InkBounds).
  TRect TextInk(std::string_view text);
  int TextHeight();  // the cell height, the same for any text
  TFontMetrics TextMetrics();

  // A fresh surface: the pen back at (0, 0). The pen keeps its colour.
  void Restart() { penPos_ = TPoint{}; }

 private:
  static constexpr TRect kNoClip{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

  // The clip rectangle cut to the buffer: worked out again only when the clip or the buffer's
  // size has changed, which keeps it off the line walk's path.
  const TRect& Visible() {
    if (pixels_.Width() != visibleWidth_ || pixels_.Height() != visibleHeight_) {
      visibleWidth_ = pixels_.Width();
      visibleHeight_ = pixels_.Height();
      visible_ = Intersect(clip_, TRect{0, 0, visibleWidth_, visibleHeight_});
    }
    return visible_;
  }
  // Canvas coordinates moved to the buffer, held within +-2^30 so later sums cannot wrap.
  TRect ToBuffer(std::int64_t left, std::int64_t top, std::int64_t right,
                 std::int64_t bottom) const;
  TRect ToBuffer(const TRect& rect) const {
    return ToBuffer(rect.left, rect.top, rect.right, rect.bottom);
  }
  // A rectangle in canvas coordinates moved to the buffer and cut to the visible area.
  TRect ToVisible(const TRect& rect) { return Intersect(ToBuffer(rect), Visible()); }
  // Fills a rectangle already in buffer coordinates and visible, and marks it dirty.
  void Fill(const TRect& visible, std::uint32_t native);

  PixelBuffer& pixels_;
  TextService* text_;
  TPen pen_;
  TBrush brush_;
  TFont font_;
  TPoint penPos_;
  TPoint origin_;
  TRect clip_ = kNoClip;
  TRect visible_;
  int visibleWidth_ = -1;  // the buffer size visible_ was cut for; -1 for none
  int visibleHeight_ = -1;

  friend class TCanvasScope;
};

// Moves a canvas's origin and narrows its clip for the painting of one control, and puts both
// back when it ends. The origin and the clip are in buffer coordinates; the clip is cut to the
// one already in force, so a control never paints outside its parent.
class TCanvasScope {
 public:
  TCanvasScope(TCanvas& canvas, TPoint origin, const TRect& clip);
  ~TCanvasScope();
  TCanvasScope(const TCanvasScope&) = delete;
  TCanvasScope& operator=(const TCanvasScope&) = delete;

 private:
  TCanvas& canvas_;
  TPoint savedOrigin_;
  TRect savedClip_;
};

}  // namespace platform
