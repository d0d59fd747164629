#include "app/identity_reader.h"

#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "app/identity_note.h"

namespace app {

namespace {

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
  while (notes.size() - at >= sizeof(Elf64_Nhdr)) {
    Elf64_Nhdr header;
    std::memcpy(&header, notes.data() + at, sizeof header);
    // The description, and the next note, start on the alignment.
    const std::size_t ownerAt = at + sizeof header;
    if (header.n_namesz > notes.size() - ownerAt) break;
    const std::size_t descriptionAt = Padded(ownerAt + header.n_namesz, alignment);
    if (descriptionAt > notes.size() || header.n_descsz > notes.size() - descriptionAt) break;
    const std::string_view owner(reinterpret_cast<const char*>(notes.data() + ownerAt),
                                 header.n_namesz);
    // The owner's name ends in a NUL, which its size counts.
    if (owner.size() == kNoteOwner.size() + 1 && owner.starts_with(kNoteOwner) &&
        owner.back() == '\0')
      found[header.n_type].assign(reinterpret_cast<const char*>(notes.data() + descriptionAt),
                                  header.n_descsz);
    at = std::min(Padded(descriptionAt + header.n_descsz, alignment), notes.size());
  }
  return found;
}

std::map<std::uint32_t, std::string> RunningExecutableIdentity() {
  std::map<std::uint32_t, std::string> found;
  // The loader lists the executable itself first.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto& notes = *static_cast<std::map<std::uint32_t, std::string>*>(data);
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_NOTE) continue;
          std::span<const unsigned char> bytes(
              reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr),
              segment.p_memsz);
          notes.merge(ReadIdentityNotes(bytes, segment.p_align == 8 ? 8 : 4));
        }
        return 1;
      },
      &found);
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
