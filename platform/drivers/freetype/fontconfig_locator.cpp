#include "platform/drivers/freetype/fontconfig_locator.h"

#include "platform/drivers/freetype/font_libraries.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace platform {

namespace {

constexpr std::string_view kSansSerif = "sans-serif";

// The sans-serif faces the dialog is laid out for, first found first: fontconfig's own choice
// differs from desktop to desktop, these come out alike on all of them.
constexpr std::string_view kPreferredSans[] = {"DejaVu Sans", "Liberation Sans", "Noto Sans"};

bool SameLetters(std::string_view a, std::string_view b) {
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

FontconfigLocator::~FontconfigLocator() {
  if (config_) FcConfigDestroy(config_);
}

std::string_view FontconfigLocator::FamilyFor(std::string_view name) {
  constexpr std::string_view kDialogNames[] = {"System", "MS Sans Serif", "MS Shell Dlg",
                                               "MS Shell Dlg 2"};
  if (name.empty()) return kSansSerif;
  for (std::string_view dialog : kDialogNames)
    if (SameLetters(name, dialog)) return kSansSerif;
  return name;
}

std::optional<FontFile> FontconfigLocator::Locate(std::string_view name) {
  if (!tried_) {
    tried_ = true;
    config_ = LoadFontconfig() ? FcInitLoadConfigAndFonts() : nullptr;
  }
  if (!config_) return std::nullopt;
  const std::string_view family = FamilyFor(name);
  if (family != kSansSerif) {
    if (std::optional<FontFile> file = Match(family, true)) return file;
  }
  for (std::string_view preferred : kPreferredSans)
    if (std::optional<FontFile> file = Match(preferred, true)) return file;
  return Match(kSansSerif);
}

std::optional<FontFile> FontconfigLocator::Match(std::string_view family, bool only) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  const std::string familyText(family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyText.c_str()));
  // Outline faces only: bitmap faces come in a few sizes and cannot be anti-aliased.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config_, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config_, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;

  std::optional<FontFile> found;
  // Fontconfig's best for a family it lacks is another family: asked for that one only, no.
  bool named = !only;
  FcChar8* matched = nullptr;
  for (int at = 0; !named && FcPatternGetString(match, FC_FAMILY, at, &matched) == FcResultMatch;
       ++at)
    named = matched && SameLetters(reinterpret_cast<const char*>(matched), family);
  FcChar8* path = nullptr;
  int index = 0;
  if (named && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    found = FontFile{reinterpret_cast<const char*>(path), index};
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace platform
