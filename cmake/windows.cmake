# The Windows build: trelvo.scr, one self-contained file, with the run-time libraries linked in.

add_executable(trelvo WIN32 app/main.cpp)
set_target_properties(trelvo PROPERTIES SUFFIX .scr)
target_link_libraries(trelvo PRIVATE trelvo_program trelvo_driver_default)
target_link_options(trelvo PRIVATE -static)

# The timer under Wine beside a naive Win32 drawer (bench/wine_timer_rate.sh).
if(TRELVO_BENCH)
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
