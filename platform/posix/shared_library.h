#pragma once

#include <dlfcn.h>

namespace platform {

// A function of a library loaded with dlopen, typed as its declaration: false where the library
// lacks it, as an older version would.
template <typename Function>
bool FindFunction(void* library, const char* name, Function& into) {
  into = reinterpret_cast<Function>(dlsym(library, name));
  return into != nullptr;
}

}  // namespace platform
