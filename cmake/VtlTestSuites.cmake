# CTest entries of one GoogleTest program, read from the program itself when CTest starts (and again
# only after the program was rebuilt): one entry per test suite, so that a process starts once per
# suite rather than once per test. Every test's own name and result stay in the entry's output and in
# a GoogleTest XML report; a single test still runs with --gtest_filter, or as an entry of its own with
# -DVTL_CTEST_PER_TEST=ON. Each entry has a private home of its own, so entries running at once never
# share settings, logs or caches.
#
# Included by CTest from the program's INCLUDE_FILE, which sets PROGRAM, FOLDER, TESTS_FILE,
# HOME_ROOT, RESULTS_DIR, WORKING_DIR and PER_TEST.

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
  set(names "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(NOT PER_TEST)
        list(APPEND names "${suite}.*")
      endif()
    elseif(PER_TEST AND suite AND line MATCHES "^  ([^ #]+)")
      list(APPEND names "${suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(content "")
  foreach(filter IN LISTS names)
    # "Suite.*" gives the entry "folder.Suite", "Suite.Test" gives "folder.Suite.Test".
    string(REGEX REPLACE "\\.\\*$" "" name "${FOLDER}.${filter}")
    string(REGEX REPLACE "[^A-Za-z0-9_.-]" "_" file_name "${name}")
    string(APPEND content
      "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==]"
      " [==[--gtest_output=xml:${RESULTS_DIR}/${file_name}.xml]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
      " LABELS [==[${FOLDER}]==]"
      " ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;VTL_TEST_HOME=${HOME_ROOT}/${file_name}]==])\n")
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
