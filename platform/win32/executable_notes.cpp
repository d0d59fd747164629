#include "platform/system/executable_notes.h"

#include "platform/win32/windows_api.h"

#include <cstring>
#include <string_view>

namespace platform {

// A PE image has no note segments: notes go into sections named as ELF names its note sections,
// found by walking the section headers of the image the loader mapped.
std::vector<NoteSegment> RunningExecutableNotes() {
  std::vector<NoteSegment> found;
  const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    // Eight bytes, padded with NULs when the name is shorter.
    const auto* name = reinterpret_cast<const char*>(section->Name);
    if (!std::string_view(name, strnlen(name, IMAGE_SIZEOF_SHORT_NAME)).starts_with(".note"))
      continue;
    found.push_back({std::span(base + section->VirtualAddress, section->Misc.VirtualSize), 4});
  }
  return found;
}

}  // namespace platform
