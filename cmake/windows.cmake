# The Windows build: trelvo.scr, one self-contained file, with the run-time libraries linked in,
# its resources, and the installer.

enable_language(RC)

# The icon as a Windows icon file, for the resources.
set(icon_ico ${CMAKE_CURRENT_BINARY_DIR}/trelvo.ico)
add_custom_command(
  OUTPUT ${icon_ico}
  COMMAND ${icon_ico_tool} ${icon_bitmap} ${icon_ico}
  DEPENDS ${icon_ico_tool} ${icon_bitmap}
  COMMENT "Writing the icon as ICO"
  VERBATIM)

# The names the resources give, taken from app/identity.h so that they are written once: each
# `inline constexpr std::string_view kName = "...";` becomes identity_Name.
set(identity_header ${CMAKE_CURRENT_SOURCE_DIR}/app/identity.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${identity_header})
file(STRINGS ${identity_header} identity_lines REGEX "^inline constexpr std::string_view k")
foreach(line IN LISTS identity_lines)
  if(line MATCHES "^inline constexpr std::string_view k([A-Za-z]+) = \"([^\"\\\\]*)\"")
    set(identity_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endif()
endforeach()
foreach(name ModuleName DisplayName ModuleDescription)
  if(NOT DEFINED identity_${name})
    message(FATAL_ERROR "app/identity.h: no plain string k${name} for the Windows resources")
  endif()
endforeach()

set(scr_name trelvo.scr)
set(rc_display_name ${identity_DisplayName})
set(rc_module_name ${identity_ModuleName})
set(rc_module_description ${identity_ModuleDescription})
set(rc_file_name ${scr_name})
set(rc_version_dots ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(rc_version_commas
    ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
set(rc_icon ${icon_ico})
set(rc_manifest ${CMAKE_CURRENT_BINARY_DIR}/trelvo.manifest)
configure_file(data/windows/trelvo.manifest.in ${rc_manifest} @ONLY)
set(rc_script ${CMAKE_CURRENT_BINARY_DIR}/trelvo.rc)
configure_file(data/windows/trelvo.rc.in ${rc_script} @ONLY)
# windres reports no dependencies: the files the script names are listed here.
set_source_files_properties(${rc_script} PROPERTIES OBJECT_DEPENDS "${icon_ico};${rc_manifest}")

add_executable(trelvo WIN32 app/main.cpp app/identity_note.cpp ${icon_header} ${rc_script})
set_target_properties(trelvo PROPERTIES SUFFIX .scr)
target_link_libraries(trelvo PRIVATE trelvo_program trelvo_driver_default)
target_link_options(trelvo PRIVATE -static)
# A release carries no debugging information or symbols; the test builds keep theirs.
target_link_options(trelvo PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)

# The installer, with Debian's nsis: trelvo-setup.exe beside trelvo.scr. It always carries a
# release build, small and without debugging information, whatever this build's type: this one's
# trelvo.scr when it is a release, else that of a Release build of this same project in a folder
# of the build's own (release/), of which only trelvo.scr is built. The one it carries is copied
# beside it first, into installer/, where the tests find it.
find_program(MAKENSIS makensis)
if(MAKENSIS)
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
    set(release_scr $<TARGET_FILE:trelvo>)
    set(release_scr_target trelvo)
  else()
    include(ExternalProject)
    set(release_dir ${CMAKE_BINARY_DIR}/release)
    set(release_scr ${release_dir}/${scr_name})
    # A relative toolchain file is looked for in the build folder, then in the source folder.
    cmake_path(ABSOLUTE_PATH CMAKE_TOOLCHAIN_FILE BASE_DIRECTORY ${CMAKE_BINARY_DIR}
               OUTPUT_VARIABLE toolchain)
    if(NOT EXISTS ${toolchain})
      cmake_path(ABSOLUTE_PATH CMAKE_TOOLCHAIN_FILE BASE_DIRECTORY ${PROJECT_SOURCE_DIR}
                 OUTPUT_VARIABLE toolchain)
    endif()
    # Built every time, so that a change to the sources reaches it: the Release build decides
    # what is out of date.
    ExternalProject_Add(trelvo_release_scr
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${release_dir}
      CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DCMAKE_BUILD_TYPE=Release
                 -DTRELVO_BENCH=OFF -DTRELVO_WERROR=${TRELVO_WERROR}
      BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target trelvo
      BUILD_ALWAYS ON
      BUILD_BYPRODUCTS ${release_scr}
      INSTALL_COMMAND "")
    set(release_scr_target trelvo_release_scr)
  endif()
  set(installer_script ${CMAKE_CURRENT_SOURCE_DIR}/data/windows/installer.nsi)
  set(installer ${CMAKE_CURRENT_BINARY_DIR}/trelvo-setup.exe)
  set(installer_scr ${CMAKE_CURRENT_BINARY_DIR}/installer/${scr_name})
  set(makensis_werror)
  if(TRELVO_WERROR)
    set(makensis_werror -WX)
  endif()
  add_custom_command(
    OUTPUT ${installer} ${installer_scr}
    COMMAND ${CMAKE_COMMAND} -E copy ${release_scr} ${installer_scr}
    COMMAND ${MAKENSIS} -V2 ${makensis_werror} -NOCD -DSCR=${installer_scr} -DICON=${icon_ico}
            -DOUTFILE=${installer} -DVERSION=${PROJECT_VERSION}
            -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
            "-DDISPLAY_NAME=${identity_DisplayName}" ${installer_script}
    DEPENDS ${release_scr_target} ${release_scr} ${icon_ico} ${installer_script}
            ${PROJECT_SOURCE_DIR}/LICENSE
    COMMENT "Making the installer"
    VERBATIM)
  add_custom_target(trelvo_installer ALL DEPENDS ${installer})
else()
  message(STATUS "No makensis (Debian package nsis): the installer is not made")
endif()

# The timer under Wine beside a naive Win32 drawer (bench/wine_timer_rate.sh).
if(BUILD_TESTING AND TRELVO_BENCH)
  add_library(trelvo_bench_process_times STATIC bench/windows/process_times.cpp)
  target_include_directories(trelvo_bench_process_times PUBLIC ${PROJECT_SOURCE_DIR})
  add_executable(trelvo_timer_rate WIN32 bench/windows/timer_rate_main.cpp)
  target_link_libraries(trelvo_timer_rate PRIVATE trelvo_driver_win32 trelvo_bench_process_times)
  add_executable(trelvo_naive_drawer WIN32 bench/windows/naive_drawer_main.cpp)
  target_link_libraries(trelvo_naive_drawer PRIVATE trelvo_bench_process_times gdi32 user32)
  foreach(bench_program trelvo_timer_rate trelvo_naive_drawer)
    target_link_options(${bench_program} PRIVATE -static)
  endforeach()
endif()

if(BUILD_TESTING)
  enable_testing()
  add_subdirectory(tests/windows)

  # The end-to-end tests' stand-in for the system's chooser: a window to draw in (/p) or to own
  # the dialog (/c:), found next to trelvo.scr.
  add_executable(trelvo_preview_host tests/windows/preview_host_main.cpp)
  target_link_options(trelvo_preview_host PRIVATE -static)
  # And the one that waits until a saver started next would find what the test set up.
  add_executable(trelvo_start_wait tests/windows/start_wait_main.cpp)
  target_link_options(trelvo_start_wait PRIVATE -static)
  # Their reader through Active Accessibility, found there too.
  add_executable(trelvo_msaa_reader tests/windows/msaa_reader_main.cpp)
  target_link_libraries(trelvo_msaa_reader PRIVATE oleacc ole32 oleaut32 uuid)
  target_link_options(trelvo_msaa_reader PRIVATE -static)
endif()
