# The Windows build: trelvo.scr, one self-contained file, with the run-time libraries linked in.

add_executable(trelvo WIN32 app/main.cpp)
set_target_properties(trelvo PROPERTIES SUFFIX .scr)
target_link_libraries(trelvo PRIVATE trelvo_program trelvo_driver_default)
target_link_options(trelvo PRIVATE -static)

# The end-to-end tests' stand-in for the system's chooser: a window to draw in (/p) or to own
# the dialog (/c:), found next to trelvo.scr.
add_executable(trelvo_preview_host tests/windows/preview_host_main.cpp)
target_link_options(trelvo_preview_host PRIVATE -static)
