#include "platform/system/executable_notes.h"

#include <link.h>

namespace platform {

std::vector<NoteSegment> RunningExecutableNotes() {
  std::vector<NoteSegment> found;
  // The loader lists the executable itself first.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto& segments = *static_cast<std::vector<NoteSegment>*>(data);
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_NOTE) continue;
          segments.push_back(
              {std::span(reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr),
                         segment.p_memsz),
               segment.p_align == 8 ? std::size_t{8} : std::size_t{4}});
        }
        return 1;
      },
      &found);
  return found;
}

}  // namespace platform
