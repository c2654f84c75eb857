# One static library per folder of src/: every .cpp and .h of the folder (not of subfolders).
# The libraries are unity (jumbo) builds: their sources are compiled a batch at a time, each batch as
# one unit, which parses the Qt and standard headers once per batch instead of once per source. Names
# with internal linkage must then differ between the sources of a folder (scripts/unity-names lists
# those that meet). -DVTL_UNITY_BUILD=OFF compiles each source alone (quicker rebuilds of one file).
option(VTL_UNITY_BUILD "Compile the libraries' sources in batches (unity build)" ON)
set(VTL_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch of a library")

function(vtl_add_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(NOT cpp_sources)
    # A folder that holds no code yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${VTL_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE
                                           ${VTL_UNITY_BATCH_SIZE})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE vtl_warnings ${ARG_PRIVATE_DEPS})
endfunction()

# One test program per folder of tests/: every .cpp of the folder, with the shared test main.
# Tests run headless, in a private home so that settings, logs and caches never touch the user's own.
# CTest runs one process per test suite (see VtlTestSuites.cmake); -DVTL_CTEST_PER_TEST=ON gives one
# per test instead. FULL_UNWIND_SUITES names the suites that load Qt Multimedia's backend (their leak
# reports need whole stacks: VtlTestSuites.cmake); DEVICE_LIBRARY_SUITES those that drive the camera and
# scanner libraries, whose unloaded driver modules leave leaks no suppression can name. PER_TEST gives a
# program one entry per test whatever VTL_CTEST_PER_TEST says (each test a long run of its own), and
# PER_TEST_SUITES the same for the suites named (suites of long runs: whole conversions, say, which
# together would come near the TIMEOUT on a busy machine);
# ENTRY_PROPERTIES are further CTest properties of every entry of the program ("PROCESSORS;2"). Every
# entry has a TIMEOUT (TIMEOUT seconds, default VTL_TEST_TIMEOUT): a test that hangs fails and the run
# goes on.
set(VTL_TEST_TIMEOUT 600 CACHE STRING "Seconds a CTest entry may run before it fails")
option(VTL_CTEST_PER_TEST "One CTest entry per test instead of one per test suite" OFF)
set(VTL_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VtlTestSuites.cmake)
# The tests' own code is compiled without optimisation in every build: optimising GoogleTest's assertion
# macros was over half of a cold build, and the code under test is the libraries, which keep the build's
# level. The sanitizers instrument both alike.
set(VTL_TEST_CODE_OPTIONS -O0)

function(vtl_add_test_program name)
  cmake_parse_arguments(ARG "WIDGETS;PER_TEST" "TIMEOUT" "DEPS;FULL_UNWIND_SUITES;DEVICE_LIBRARY_SUITES;PER_TEST_SUITES;ENTRY_PROPERTIES"
                        ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE vtl_test_main_widgets)
  else()
    target_link_libraries(${name} PRIVATE vtl_test_main)
  endif()
  target_link_libraries(${name} PRIVATE vtl_warnings vtl_testsupport ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${VTL_TEST_CODE_OPTIONS})

  # The program's entries are read when CTest starts; the private home and the sanitizer options
  # are set by the test main itself, so a program run by hand is covered too.
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${VTL_TEST_TIMEOUT})
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  set(per_test ${VTL_CTEST_PER_TEST})
  if(ARG_PER_TEST)
    set(per_test ON)
  endif()
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(FOLDER [==[${folder}]==])
set(TESTS_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake]==])
set(HOME_ROOT [==[${CMAKE_BINARY_DIR}/testhome]==])
set(RESULTS_DIR [==[${CMAKE_BINARY_DIR}/test-results]==])
set(WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(PER_TEST ${per_test})
set(PER_TEST_SUITES [==[${ARG_PER_TEST_SUITES}]==])
set(TIMEOUT ${ARG_TIMEOUT})
set(ENTRY_PROPERTIES [==[${ARG_ENTRY_PROPERTIES}]==])
set(FULL_UNWIND_SUITES [==[${ARG_FULL_UNWIND_SUITES}]==])
set(DEVICE_LIBRARY_SUITES [==[${ARG_DEVICE_LIBRARY_SUITES}]==])
set(INCLUDE_FILE [==[${include_file}]==])
include([==[${VTL_TEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
