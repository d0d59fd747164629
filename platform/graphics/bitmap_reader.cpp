#include "platform/graphics/bitmap_reader.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>

#include "platform/base/exception.h"
#include "platform/runtime/resources.h"

namespace platform {

namespace {

constexpr int kMaxSide = 256;
constexpr int kMaxColours = 64;

class BitmapReader {
 public:
  BitmapReader(std::string_view text, std::string_view file) : text_(text), file_(file) {}

  TBitmap Read() {
    std::string_view line;
    while (Next(line)) {
      if (line.starts_with("size ")) {
        Size(line.substr(5));
      } else if (line.starts_with("colour ")) {
        Colour(line.substr(7));
      } else if (line == "pixels") {
        return Pixels();
      } else {
        Fail("expected 'size', 'colour' or 'pixels'");
      }
    }
    Fail("no 'pixels'");
  }

 private:
  // The next line that is not blank or a comment, without its line ending and outer spaces.
  bool Next(std::string_view& line) {
    while (at_ < text_.size()) {
      std::size_t end = text_.find('\n', at_);
      if (end == std::string_view::npos) end = text_.size();
      line = text_.substr(at_, end - at_);
      at_ = end + 1;
      ++line_;
      while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
      while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
      if (!line.empty() && line.front() != '#') return true;
    }
    return false;
  }

  void Size(std::string_view rest) {
    if (width_ != 0) Fail("a second 'size'");
    std::size_t cross = rest.find(" x ");
    std::optional<int> w = Number(rest.substr(0, cross));
    std::optional<int> h =
        cross == std::string_view::npos ? std::nullopt : Number(rest.substr(cross + 3));
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide)
      Fail("size must be 'W x H', each from 1 to " + std::to_string(kMaxSide));
    width_ = *w;
    height_ = *h;
  }

  void Colour(std::string_view rest) {
    if (rest.size() != 9 || rest[1] != ' ' || rest[2] != '#') Fail("colour must be 'c #RRGGBB'");
    auto key = static_cast<unsigned char>(rest[0]);
    if (key <= ' ' || key >= 0x7F) Fail("a colour's character must be printable ASCII");
    unsigned rgb = 0;
    auto [end, error] = std::from_chars(rest.data() + 3, rest.data() + 9, rgb, 16);
    if (error != std::errc() || end != rest.data() + 9) Fail("colour must be 'c #RRGGBB'");
    if (colours_[key]) Fail("colour '" + std::string(1, rest[0]) + "' defined twice");
    if (++colourCount_ > kMaxColours) Fail("more than " + std::to_string(kMaxColours) + " colours");
    // #RRGGBB as written, 0x00BBGGRR as drawn.
    colours_[key] = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
  }

  TBitmap Pixels() {
    if (width_ == 0) Fail("'pixels' before 'size'");
    std::vector<TColor> pixels;
    pixels.reserve(static_cast<std::size_t>(width_) * height_);
    std::string_view row;
    for (int y = 0; y < height_; ++y) {
      if (!Next(row) || row == "end") Fail("expected " + std::to_string(height_) + " rows");
      if (static_cast<int>(row.size()) != width_)
        Fail("a row must be " + std::to_string(width_) + " characters");
      for (char c : row) {
        const std::optional<TColor>& colour = colours_[static_cast<unsigned char>(c)];
        if (!colour) Fail("undefined colour '" + std::string(1, c) + "'");
        pixels.push_back(*colour);
      }
    }
    std::string_view last;
    if (!Next(last) || last != "end") Fail("expected 'end' after the rows");
    if (Next(last)) Fail("text after 'end'");
    return TBitmap(width_, height_, std::move(pixels));
  }

  static std::optional<int> Number(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
  }

  [[noreturn]] void Fail(const std::string& message) const {
    throw EDescriptionError(file_, line_, message);
  }

  std::string_view text_;
  std::string_view file_;
  std::size_t at_ = 0;
  int line_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::array<std::optional<TColor>, 128> colours_{};
  int colourCount_ = 0;
};

}  // namespace

TBitmap ReadBitmap(std::string_view text, std::string_view fileName) {
  return BitmapReader(text, fileName).Read();
}

TBitmap LoadBitmap(std::string_view resourceName) {
  std::optional<std::string_view> text = FindResource(resourceName);
  if (!text) throw EDescriptionError(resourceName, 0, "no such embedded file");
  return ReadBitmap(*text, resourceName);
}

}  // namespace platform
