#include "app/identity_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "app/identity_note.h"
#include "platform/system/executable_notes.h"

namespace app {

namespace {

// An ELF note's header, in the byte order of the machine that wrote it.
struct NoteHeader {
  std::uint32_t nameSize;
  std::uint32_t descriptionSize;
  std::uint32_t type;
};

std::size_t Padded(std::size_t size, std::size_t alignment) {
  return (size + alignment - 1) / alignment * alignment;
}

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

std::map<std::uint32_t, std::string> ReadIdentityNotes(std::span<const unsigned char> notes,
                                                       std::size_t alignment) {
  std::map<std::uint32_t, std::string> found;
  std::size_t at = 0;
  while (notes.size() - at >= sizeof(NoteHeader)) {
    NoteHeader header;
    std::memcpy(&header, notes.data() + at, sizeof header);
    // The description, and the next note, start on the alignment.
    const std::size_t ownerAt = at + sizeof header;
    if (header.nameSize > notes.size() - ownerAt) break;
    const std::size_t descriptionAt = Padded(ownerAt + header.nameSize, alignment);
    if (descriptionAt > notes.size() || header.descriptionSize > notes.size() - descriptionAt)
      break;
    const std::string_view owner(reinterpret_cast<const char*>(notes.data() + ownerAt),
                                 header.nameSize);
    // The owner's name ends in a NUL, which its size counts.
    if (owner.size() == kNoteOwner.size() + 1 && owner.starts_with(kNoteOwner) &&
        owner.back() == '\0')
      found[header.type].assign(reinterpret_cast<const char*>(notes.data() + descriptionAt),
                                header.descriptionSize);
    at = std::min(Padded(descriptionAt + header.descriptionSize, alignment), notes.size());
  }
  return found;
}

std::map<std::uint32_t, std::string> RunningExecutableIdentity() {
  std::map<std::uint32_t, std::string> found;
  for (const platform::NoteSegment& segment : platform::RunningExecutableNotes())
    found.merge(ReadIdentityNotes(segment.bytes, segment.alignment));
  return found;
}

std::optional<std::string> IdentityText(const std::map<std::uint32_t, std::string>& notes) {
  auto name = notes.find(kNoteModuleName);
  auto description = notes.find(kNoteModuleDescription);
  auto icon = notes.find(kNoteIcon);
  if (name == notes.end() || description == notes.end() || icon == notes.end()) return std::nullopt;
  std::string text = "Module name: " + name->second + "\n" +
                     "Module description: " + description->second + "\n" + "Icon: ";
  const std::string_view png = icon->second;
  // A PNG file opens with its signature and then its header chunk, width and height first.
  constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  if (png.size() >= 24 && png.starts_with(kSignature) && png.substr(12, 4) == "IHDR")
    text += "PNG, " + std::to_string(BigEndian32(png, 16)) + " x " +
            std::to_string(BigEndian32(png, 20)) + " pixels, ";
  text += std::to_string(png.size()) + " bytes\n";
  return text;
}

}  // namespace app
