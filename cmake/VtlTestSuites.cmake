# CTest entries of one GoogleTest program, read from the program itself when CTest starts (and again
# only after the program was rebuilt): one entry per test suite, so that a process starts once per
# suite rather than once per test. Every test's own name and result stay in the entry's output and in
# a GoogleTest XML report; a single test still runs with --gtest_filter, or as an entry of its own with
# -DVTL_CTEST_PER_TEST=ON. Each entry has a private home of its own, so entries running at once never
# share settings, logs or caches.
#
# Included by CTest from the program's INCLUDE_FILE, which sets PROGRAM, FOLDER, TESTS_FILE,
# HOME_ROOT, RESULTS_DIR, WORKING_DIR, PER_TEST, PER_TEST_SUITES, TIMEOUT, ENTRY_PROPERTIES,
# FULL_UNWIND_SUITES and DEVICE_LIBRARY_SUITES.

function(vtl_write_suite_tests)
  execute_process(
    COMMAND "${PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIR}"
    TIMEOUT 60
    RESULT_VARIABLE result
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Cannot list the tests of ${PROGRAM} (${result}):\n${listing}\n${errors}")
  endif()

  # "Suite." lines (a typed suite adds "  # TypeParam = ..."), then "  Test" lines (a parameterised
  # test adds "  # GetParam() = ...").
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  # A suite of more than `chunk` tests (a table over every transition, say) is split into
  # entries of that many tests, so one long table does not hold up the whole run.
  set(chunk 24)
  set(names "")
  set(suite "")
  set(suite_tests "")
  macro(vtl_flush_suite)
    if(suite)
      list(LENGTH suite_tests count)
      list(FIND PER_TEST_SUITES "${suite}" own_entries) # IN_LIST needs a policy CTest lacks
      if(PER_TEST OR own_entries GREATER -1)
        foreach(test IN LISTS suite_tests)
          list(APPEND names "${suite}.${test}")
        endforeach()
      elseif(count GREATER chunk)
        set(part 0)
        set(filter "")
        set(in_part 0)
        foreach(test IN LISTS suite_tests)
          if(filter)
            string(APPEND filter ":")
          endif()
          string(APPEND filter "${suite}.${test}")
          math(EXPR in_part "${in_part} + 1")
          if(in_part EQUAL chunk)
            math(EXPR part "${part} + 1")
            list(APPEND names "${suite}.part${part}=${filter}")
            set(filter "")
            set(in_part 0)
          endif()
        endforeach()
        if(filter)
          math(EXPR part "${part} + 1")
          list(APPEND names "${suite}.part${part}=${filter}")
        endif()
      else()
        list(APPEND names "${suite}.*")
      endif()
    endif()
  endmacro()
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      vtl_flush_suite()
      set(suite "${CMAKE_MATCH_1}")
      set(suite_tests "")
    elseif(suite AND line MATCHES "^  ([^ #]+)")
      list(APPEND suite_tests "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  vtl_flush_suite()

  set(content "")
  foreach(entry IN LISTS names)
    # "Suite.*" gives the entry "folder.Suite", "Suite.Test" gives "folder.Suite.Test" and
    # "Suite.partN=filter" the entry "folder.Suite.partN".
    if(entry MATCHES "^([^=]+)=(.*)$")
      set(name "${FOLDER}.${CMAKE_MATCH_1}")
      set(filter "${CMAKE_MATCH_2}")
    else()
      set(filter "${entry}")
      string(REGEX REPLACE "\\.\\*$" "" name "${FOLDER}.${filter}")
    endif()
    string(REGEX REPLACE "[^A-Za-z0-9_.-]" "_" file_name "${name}")
    set(environment "QT_QPA_PLATFORM=offscreen;VTL_TEST_HOME=${HOME_ROOT}/${file_name}")
    # Suites that load Qt Multimedia's backend: its GStreamer plugins allocate through the C library,
    # which keeps no frame pointers, so only the full unwinder gives those allocations the stack that
    # the test main's system-library suppressions match. Our own code is checked as everywhere.
    string(REGEX REPLACE "^([^.=]+)\\..*$" "\\1" suite_of_entry "${filter}")
    list(FIND FULL_UNWIND_SUITES "${suite_of_entry}" full_unwind) # IN_LIST needs a policy CTest lacks
    # Suites that drive libgphoto2 and SANE: both unload their driver modules (dlclose) before the
    # leak check, so what those modules keep is reported from an unnamed module that no suppression
    # can match. Leak checking is off for these suites only; everything else is still checked.
    list(FIND DEVICE_LIBRARY_SUITES "${suite_of_entry}" device_library)
    if(full_unwind GREATER -1)
      string(APPEND environment ";ASAN_OPTIONS=fast_unwind_on_malloc=0")
    elseif(device_library GREATER -1)
      string(APPEND environment ";ASAN_OPTIONS=detect_leaks=0")
    endif()
    string(APPEND content
      "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==]"
      " [==[--gtest_output=xml:${RESULTS_DIR}/${file_name}.xml]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
      " LABELS [==[${FOLDER}]==] TIMEOUT ${TIMEOUT}"
      " ENVIRONMENT [==[${environment}]==]")
    foreach(property IN LISTS ENTRY_PROPERTIES)
      string(APPEND content " [==[${property}]==]")
    endforeach()
    string(APPEND content ")\n")
  endforeach()
  file(WRITE "${TESTS_FILE}" "${content}")
endfunction()

if(EXISTS "${PROGRAM}")
  if(NOT EXISTS "${TESTS_FILE}" OR NOT "${TESTS_FILE}" IS_NEWER_THAN "${PROGRAM}"
     OR NOT "${TESTS_FILE}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}"
     OR NOT "${TESTS_FILE}" IS_NEWER_THAN "${INCLUDE_FILE}")
    vtl_write_suite_tests()
  endif()
  include("${TESTS_FILE}")
else()
  add_test("${FOLDER}_NOT_BUILT" "${FOLDER}_NOT_BUILT")
endif()
