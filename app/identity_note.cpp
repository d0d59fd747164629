// The module identity as ELF notes (in a section of their own on Windows too). Only the executable
// links this file: nothing refers to the notes, so the linker would leave them out of a program
// that took them from a library.

#include <array>
#include <cstddef>
#include <cstdint>

#include "app/identity.h"
#include "app/identity_note.h"
#include "app/mainicon_png.h"

namespace app {

namespace {

constexpr std::size_t Padded(std::size_t size) {
  return (size + 3) / 4 * 4;
}

// An ELF note: the sizes of the owner's name (with its NUL) and of the description, the type,
// then the name and the description, each padded to four bytes.
template <std::size_t DescriptionSize>
struct Note {
  static constexpr std::size_t kOwnerSize = kNoteOwner.size() + 1;
  std::uint32_t ownerSize;
  std::uint32_t descriptionSize;
  std::uint32_t type;
  std::array<unsigned char, Padded(kOwnerSize)> owner;
  std::array<unsigned char, Padded(DescriptionSize)> description;
};

template <std::size_t Size, typename Bytes>
constexpr Note<Size> MakeNote(std::uint32_t type, const Bytes& bytes) {
  Note<Size> note{Note<Size>::kOwnerSize, Size, type, {}, {}};
  for (std::size_t i = 0; i < kNoteOwner.size(); ++i)
    note.owner[i] = static_cast<unsigned char>(kNoteOwner[i]);
  for (std::size_t i = 0; i < Size; ++i)
    note.description[i] = static_cast<unsigned char>(bytes[i]);
  return note;
}

struct IdentityNotes {
  Note<kModuleName.size()> name;
  Note<kModuleDescription.size()> description;
  Note<sizeof(kMainIconPng)> icon;
};
// Notes follow one another with no gap, so the section must hold exactly these bytes.
static_assert(sizeof(IdentityNotes) ==
              3 * (12 + Padded(kNoteOwner.size() + 1)) + Padded(kModuleName.size()) +
                  Padded(kModuleDescription.size()) + Padded(sizeof(kMainIconPng)));

// A name starting ".note" makes it a note section, on Linux and to the Windows reader alike.
[[gnu::used, gnu::section(TRELVO_NOTE_SECTION), gnu::aligned(4)]] constexpr IdentityNotes kNotes = {
    MakeNote<kModuleName.size()>(kNoteModuleName, kModuleName),
    MakeNote<kModuleDescription.size()>(kNoteModuleDescription, kModuleDescription),
    MakeNote<sizeof(kMainIconPng)>(kNoteIcon, kMainIconPng),
};

}  // namespace

}  // namespace app
