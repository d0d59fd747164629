#include "platform/controls/application.h"
#include "platform/description/loader.h"

namespace {

// The tests build their application objects themselves, as the program's start-up does: the
// forms they create load their descriptions the same way.
const bool kLoaderSet = [] {
  platform::SetDescriptionLoader(&platform::description::LoadDescription);
  return true;
}();

}  // namespace
