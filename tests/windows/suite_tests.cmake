# Run by ctest as it starts (a test include file): one test for each GoogleTest suite of a Windows
# test executable, each a run under Wine that the suite's filter selects. A start of Wine costs a
# fraction of a second, so one for each test case would cost more than the tests themselves.
# The suites are asked of the executable when it is newer than the list kept from the last time,
# so neither configuring nor building starts Wine.
#
# Set by the including file: emulator, executable, list (the kept list), labels, timeout,
# desktop_suites (a pattern of the suites that show windows on the desktop and move its pointer,
# which run one at a time, as they would cover each other's windows) and cmake (the cmake
# program).

if(NOT EXISTS "${list}" OR "${executable}" IS_NEWER_THAN "${list}")
  execute_process(COMMAND ${emulator} "${executable}" --gtest_list_tests
                  OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    get_filename_component(name "${executable}" NAME_WE)
    message(WARNING "${executable} --gtest_list_tests failed (${result}): ${errors}")
    # A test that fails, so that ctest's summary shows it too.
    add_test("${name}_NOT_LISTED" "${cmake}" -E false)
    return()
  endif()
  file(WRITE "${list}" "${listed}")
endif()

file(STRINGS "${list}" lines)
foreach(line IN LISTS lines)
  # A suite's line starts in the first column: "Suite." or "Prefix/Suite.  # TypeParam = ...";
  # its cases follow, indented.
  if(line MATCHES "^([^ #][^ .]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${suite}" ${emulator} "${executable}" "--gtest_filter=${suite}.*")
    set_tests_properties("${suite}" PROPERTIES LABELS "${labels}" TIMEOUT "${timeout}")
    if(suite MATCHES "${desktop_suites}")
      set_tests_properties("${suite}" PROPERTIES RESOURCE_LOCK wine_desktop)
    endif()
  endif()
endforeach()
