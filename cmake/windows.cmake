# The Windows build: trelvo.scr, one self-contained file, with the run-time libraries linked in.

add_executable(trelvo WIN32 app/main.cpp)
set_target_properties(trelvo PROPERTIES SUFFIX .scr)
target_link_libraries(trelvo PRIVATE trelvo_program trelvo_driver_default)
target_link_options(trelvo PRIVATE -static)

enable_testing()
add_subdirectory(tests/windows)
