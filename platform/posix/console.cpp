#include "platform/system/console.h"

namespace platform {

void UseParentConsole() {}

}  // namespace platform
