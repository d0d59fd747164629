#include "platform/system/executable_notes.h"

namespace platform {

std::vector<NoteSegment> RunningExecutableNotes() {
  return {};
}

}  // namespace platform
