# An optimised Linux build is hardened as a distribution hardens its packages, however it is
# built: a stack protector on functions with arrays, the checked variants of the C library's
# string and memory functions (_FORTIFY_SOURCE), control-flow protection where the compiler has
# it, a position-independent executable, and relocations resolved at start and then read-only
# (-z relro, -z now). `hardening-check` passes on the result, but for its control-flow check,
# which no program linked with Debian 12's own start files (crt1.o, crti.o) can pass: they carry
# no control-flow protection mark, so the linker gives the program none.
#
# These flags go in front of the ones from the environment (CXXFLAGS, LDFLAGS, as a distribution
# or a user sets them) and the cache, so that any of those given there wins over ours: a later
# -fno-stack-protector, -U_FORTIFY_SOURCE or -Wl,-z,lazy has the last word. A _FORTIFY_SOURCE
# level given there is taken instead of ours rather than after it, which would redefine it.
# Debug builds, which do not optimise (_FORTIFY_SOURCE needs the optimiser), and the sanitizer
# and fuzzing builds, which instrument the same functions, are left as they are. So is the
# Windows build: -z relro and -z now are ELF's, mingw-w64's stack protector and checked functions
# would link GCC's libssp into the one self-contained file, and its linker already marks the
# executable for address-space randomisation and non-executable data (DYNAMIC_BASE,
# HIGH_ENTROPY_VA, NX_COMPAT).

option(TRELVO_HARDENING "Harden optimised Linux builds (stack protector, _FORTIFY_SOURCE, ...)" ON)

set(trelvo_hardened OFF)
if(NOT WIN32 AND TRELVO_HARDENING AND NOT TRELVO_SANITIZE AND NOT TRELVO_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(trelvo_hardened ON)
endif()

if(trelvo_hardened)
  include(CheckCXXCompilerFlag)
  include(CheckPIESupported)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  set(hardening_flags -fstack-protector-strong)
  check_cxx_compiler_flag(-fcf-protection=full trelvo_has_cf_protection)
  if(trelvo_has_cf_protection)
    list(APPEND hardening_flags -fcf-protection=full)
  endif()
  check_cxx_compiler_flag(-fstack-clash-protection trelvo_has_stack_clash_protection)
  if(trelvo_has_stack_clash_protection)
    list(APPEND hardening_flags -fstack-clash-protection)
  endif()
  list(JOIN hardening_flags " " hardening_flags)
  # C too: the Wayland protocols' code that wayland-scanner writes is C. Enabled here, so that
  # its flags from the environment (CFLAGS) are there to go after ours.
  enable_language(C)
  foreach(lang C CXX)
    set(lang_flags "${hardening_flags}")
    if(NOT "${CMAKE_${lang}_FLAGS} ${CMAKE_${lang}_FLAGS_${build_type}}" MATCHES "-D *_FORTIFY_SOURCE")
      string(APPEND lang_flags " -D_FORTIFY_SOURCE=2")
    endif()
    set(CMAKE_${lang}_FLAGS "${lang_flags} ${CMAKE_${lang}_FLAGS}")
  endforeach()

  set(hardening_link_flags "-Wl,-z,relro -Wl,-z,now")
  set(CMAKE_EXE_LINKER_FLAGS "${hardening_link_flags} ${CMAKE_EXE_LINKER_FLAGS}")
  set(CMAKE_SHARED_LINKER_FLAGS "${hardening_link_flags} ${CMAKE_SHARED_LINKER_FLAGS}")

  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  message(STATUS "Hardened: ${CMAKE_CXX_FLAGS}; ${CMAKE_EXE_LINKER_FLAGS}; -fPIE -pie")
endif()
