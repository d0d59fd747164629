#include "platform/drivers/gdi/gdi_text.h"

#include "platform/win32/windows_api.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/coverage.h"
#include "platform/runtime/utf8.h"

namespace platform::win32 {

namespace {

// The em size in pixels for a height of 0, and the largest em any height gets: the same bounds
// as the text on other systems, so a form measures alike everywhere.
constexpr int kDefaultEm = 13;
constexpr int kMaxEm = 1024;
// GDI keeps its coordinates within 27 bits; text placed further out is off any buffer anyway.
constexpr std::int64_t kFarOut = std::int64_t{1} << 26;

bool SameLetters(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
  });
}

// The names forms use for the dialog font. "System" and "MS Sans Serif" are bitmap faces on
// Windows, which cannot be anti-aliased, and the shell names are only aliases.
bool IsDialogName(std::string_view name) {
  constexpr std::string_view kDialogNames[] = {"System", "MS Sans Serif", "MS Shell Dlg",
                                               "MS Shell Dlg 2"};
  if (name.empty()) return true;
  return std::ranges::any_of(kDialogNames,
                             [name](std::string_view dialog) { return SameLetters(name, dialog); });
}

// UTF-8 to UTF-16 into `wide`, which keeps its room from one call to the next. Malformed
// sequences read as the replacement character, as everywhere else in the platform.
void ToWide(std::string_view text, std::wstring& wide) {
  wide.clear();
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = NextCodePoint(text, pos);
    if (c >= 0x10000) {
      wide.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(static_cast<wchar_t>(c));
    }
  }
}

// The face forms mean by the dialog names: the one the system shows its messages in.
std::wstring MessageFace() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) &&
      metrics.lfMessageFont.lfFaceName[0] != L'\0')
    return metrics.lfMessageFont.lfFaceName;
  return L"MS Shell Dlg 2";
}

HFONT MakeFont(const std::wstring& face, int height) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  // Outline faces only, as bitmap faces come in a few sizes and are never smoothed.
  font.lfOutPrecision = OUT_OUTLINE_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  // Grayscale smoothing, whatever the desktop's setting: ClearType's coloured fringes are
  // worked out for the background they are drawn on, and ours is only known when blending.
  font.lfQuality = ANTIALIASED_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  std::copy(face.begin(), face.end(), font.lfFaceName);
  return CreateFontIndirectW(&font);
}

}  // namespace

struct GdiText::State {
  struct Entry {
    std::string name;
    int height = 0;
    HFONT font = nullptr;  // null when GDI refused it: not asked again
    TFontMetrics metrics;
  };

  State();
  ~State();
  const Entry* Find(const TFont& font);
  bool Select(const Entry& entry);
  Entry Make(const TFont& font);
  TFontMetrics Measure(HFONT font, int& em);
  // Room for at least width x height in the scratch bitmap.
  bool Reserve(int width, int height);

  HDC dc = nullptr;
  HGDIOBJ firstFont = nullptr;
  HGDIOBJ firstBitmap = nullptr;
  HFONT selected = nullptr;
  HBITMAP scratch = nullptr;
  std::uint32_t* bits = nullptr;  // the scratch's pixels, top row first
  int scratchWidth = 0;
  int scratchHeight = 0;
  std::wstring messageFace;
  std::vector<Entry> fonts;
  std::wstring wide;                   // the text being measured or drawn
  std::vector<std::uint8_t> coverage;  // read out of the scratch
};

GdiText::State::State() : dc(CreateCompatibleDC(nullptr)), messageFace(MessageFace()) {
  if (!dc) return;
  // White on black: every channel of a scratch pixel is then the coverage itself.
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  // Measuring and drawing see the same device from the start.
  Reserve(256, 32);
}

GdiText::State::~State() {
  if (dc) {
    if (firstFont) SelectObject(dc, firstFont);
    if (firstBitmap) SelectObject(dc, firstBitmap);
    DeleteDC(dc);
  }
  if (scratch) DeleteObject(scratch);
  for (const Entry& entry : fonts)
    if (entry.font) DeleteObject(entry.font);
}

bool GdiText::State::Reserve(int width, int height) {
  if (width <= scratchWidth && height <= scratchHeight) return true;
  const int newWidth = std::max(width, scratchWidth);
  const int newHeight = std::max(height, scratchHeight);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = newWidth;
  info.bmiHeader.biHeight = -newHeight;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* newBits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &newBits, nullptr, 0);
  if (!bitmap || !newBits) {
    if (bitmap) DeleteObject(bitmap);
    return false;
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  if (!firstBitmap) firstBitmap = old;
  if (scratch) DeleteObject(scratch);
  scratch = bitmap;
  bits = static_cast<std::uint32_t*>(newBits);
  scratchWidth = newWidth;
  scratchHeight = newHeight;
  return true;
}

bool GdiText::State::Select(const Entry& entry) {
  if (!entry.font) return false;
  if (selected != entry.font) {
    HGDIOBJ old = SelectObject(dc, entry.font);
    if (!old || old == HGDI_ERROR) return false;
    if (!firstFont) firstFont = old;
    selected = entry.font;
  }
  return true;
}

TFontMetrics GdiText::State::Measure(HFONT font, int& em) {
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW text{};
  const bool measured = GetTextMetricsW(dc, &text);
  SelectObject(dc, old);
  if (!measured) return TFontMetrics{};
  em = text.tmHeight - text.tmInternalLeading;
  return TFontMetrics{text.tmAscent, text.tmDescent, text.tmAscent + text.tmDescent};
}

GdiText::State::Entry GdiText::State::Make(const TFont& font) {
  Entry entry{font.name, font.height, nullptr, {}};
  if (!dc) return entry;

  // A name GDI cannot hold is no face it has: the dialog font stands in, as the mapper's own
  // choice would be arbitrary.
  std::wstring face;
  ToWide(font.name, face);
  if (IsDialogName(font.name) || face.size() >= LF_FACESIZE || face.find(L'\0') != face.npos)
    face = messageFace;

  // GDI's own rule for the height is the component library's: negative the em, positive the
  // cell. A cell is held so that its em stays within the same bounds as a negative height's.
  int height = -kDefaultEm;
  if (font.height < 0)
    height = -static_cast<int>(std::min<std::int64_t>(-std::int64_t{font.height}, kMaxEm));
  if (font.height > 0) height = std::min(font.height, 2 * kMaxEm);

  HFONT made = MakeFont(face, height);
  if (!made) return entry;
  int em = 0;
  TFontMetrics metrics = Measure(made, em);
  if (font.height > 0 && metrics.height > 0 && (em < 1 || em > kMaxEm)) {
    DeleteObject(made);
    made = MakeFont(face, -std::clamp(em, 1, kMaxEm));
    if (!made) return entry;
    metrics = Measure(made, em);
  }
  if (metrics.height <= 0) {
    DeleteObject(made);
    return entry;
  }
  entry.font = made;
  entry.metrics = metrics;
  return entry;
}

const GdiText::State::Entry* GdiText::State::Find(const TFont& font) {
  for (const Entry& entry : fonts)
    if (entry.height == font.height && entry.name == font.name) return &entry;
  fonts.push_back(Make(font));
  return &fonts.back();
}

GdiText::GdiText() : state_(std::make_unique<State>()) {}

GdiText::~GdiText() = default;

std::size_t GdiText::FontsMade() const {
  return state_->fonts.size();
}

TFontMetrics GdiText::Metrics(const TFont& font) {
  return state_->Find(font)->metrics;
}

int GdiText::TextWidth(const TFont& font, std::string_view text) {
  State& s = *state_;
  const State::Entry& entry = *s.Find(font);
  if (text.empty() || !s.Select(entry)) return 0;
  ToWide(text, s.wide);
  SIZE size{};
  if (!GetTextExtentPoint32W(s.dc, s.wide.data(), static_cast<int>(s.wide.size()), &size)) return 0;
  return static_cast<int>(size.cx);
}

TRect GdiText::DrawText(PixelBuffer& pixels, int x, int y, const TFont& font, std::string_view text,
                        const TRect& clip) {
  State& s = *state_;
  const State::Entry& entry = *s.Find(font);
  if (text.empty() || !s.Select(entry)) return TRect{};
  ToWide(text, s.wide);
  const int length = static_cast<int>(s.wide.size());
  SIZE size{};
  if (!GetTextExtentPoint32W(s.dc, s.wide.data(), length, &size)) return TRect{};

  // The cell with a margin for what glyphs draw past their advance (overhangs, negative
  // bearings, marks above the ascent), cut to what can be seen: only that part is rendered, so
  // the scratch is never larger than the buffer.
  const std::int64_t margin = entry.metrics.height / 4 + 1;
  const std::int64_t left = std::max<std::int64_t>({std::int64_t{x} - margin, clip.left, 0});
  const std::int64_t top = std::max<std::int64_t>({std::int64_t{y} - margin, clip.top, 0});
  const std::int64_t right =
      std::min<std::int64_t>({std::int64_t{x} + size.cx + margin, clip.right, pixels.Width()});
  const std::int64_t bottom = std::min<std::int64_t>(
      {std::int64_t{y} + entry.metrics.height + margin, clip.bottom, pixels.Height()});
  if (right <= left || bottom <= top) return TRect{};
  const std::int64_t originX = x - left;
  const std::int64_t originY = y - top;
  if (std::max(-originX, -originY) > kFarOut) return TRect{};
  const int width = static_cast<int>(right - left);
  const int height = static_cast<int>(bottom - top);
  if (!s.Reserve(width, height)) return TRect{};

  // GDI batches its calls: the scratch's memory is only ours between flushes.
  GdiFlush();
  for (int row = 0; row < height; ++row)
    std::memset(s.bits + static_cast<std::ptrdiff_t>(row) * s.scratchWidth, 0,
                static_cast<std::size_t>(width) * sizeof(std::uint32_t));
  const RECT area{0, 0, width, height};
  if (!ExtTextOutW(s.dc, static_cast<int>(originX), static_cast<int>(originY), ETO_CLIPPED, &area,
                   s.wide.data(), static_cast<UINT>(length), nullptr))
    return TRect{};
  GdiFlush();

  // Coverage from the green channel, with the box of what was lit, so that only that is
  // blended and reported.
  if (s.coverage.size() < static_cast<std::size_t>(width) * height)
    s.coverage.resize(static_cast<std::size_t>(width) * height);
  TRect lit{width, height, 0, 0};
  for (int row = 0; row < height; ++row) {
    const std::uint32_t* source = s.bits + static_cast<std::ptrdiff_t>(row) * s.scratchWidth;
    std::uint8_t* target = s.coverage.data() + static_cast<std::ptrdiff_t>(row) * width;
    for (int column = 0; column < width; ++column) {
      target[column] = static_cast<std::uint8_t>((source[column] >> 8) & 0xFF);
      if (target[column] == 0) continue;
      lit = TRect{std::min(lit.left, column), std::min(lit.top, row),
                  std::max(lit.right, column + 1), std::max(lit.bottom, row + 1)};
    }
  }
  if (lit.IsEmpty()) return TRect{};
  const CoverageMask mask{
      s.coverage.data() + static_cast<std::ptrdiff_t>(lit.top) * width + lit.left, lit.Width(),
      lit.Height(), width};
  return BlendCoverage(pixels, static_cast<int>(left) + lit.left, static_cast<int>(top) + lit.top,
                       mask, font.color, clip);
}

}  // namespace platform::win32
