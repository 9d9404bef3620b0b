# Helpers for declaring tests: unit tests run everywhere (also under the sanitizers),
# e2e tests drive the real programs under Xvfb. Every test has a time limit, so a hang fails
# fast instead of stalling the run. A test that cannot run here shows as skipped, not passed:
# a GoogleTest case through GTEST_SKIP (gtest_discover_tests reads its "[  SKIPPED ]"), a
# script by exiting with DULM_SKIP_STATUS after a line saying why.
include(GoogleTest)

# Time limit of one unit test case; tests declared otherwise set their own TIMEOUT.
set(DULM_UNIT_TEST_TIMEOUT_S 30)
# The exit status of a test script that skips, as Automake's test drivers take it.
set(DULM_SKIP_STATUS 77)

# dulm_unit_test(NAME SOURCES src... LIBS lib...)
function(dulm_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Parameterised cases carry names of their own; NO_PRETTY_VALUES keeps CMake from appending
  # the parameter's printed bytes, which differ from build to build.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS unit TIMEOUT ${DULM_UNIT_TEST_TIMEOUT_S}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES)
endfunction()

# dulm_boundary_probes(NAME BOUNDARY target SOURCE file LETS use what REFUSES use expected ...):
# a boundary kept by the compiler of this build. SOURCE is compiled (syntax only) with the
# options of BOUNDARY, an interface library: with -DUSE_<use> of LETS it must compile (test
# NAME_lets_<what>); with each -DUSE_<use> of REFUSES it must be refused in words matching
# `expected` (test NAME_refuses_<use, in small letters>).
function(dulm_boundary_probes name)
  cmake_parse_arguments(ARG "" "BOUNDARY;SOURCE" "LETS;REFUSES" ${ARGN})
  set(probe ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
    $<$<BOOL:${CMAKE_SYSROOT}>:--sysroot=${CMAKE_SYSROOT}>
    "$<TARGET_PROPERTY:${ARG_BOUNDARY},INTERFACE_COMPILE_OPTIONS>"
    -I${PROJECT_SOURCE_DIR}/src ${ARG_SOURCE})
  list(GET ARG_LETS 0 use)
  list(GET ARG_LETS 1 what)
  add_test(NAME ${name}_lets_${what} COMMAND ${probe} -DUSE_${use} COMMAND_EXPAND_LISTS)
  set_tests_properties(${name}_lets_${what} PROPERTIES LABELS unit TIMEOUT 60)
  while(ARG_REFUSES)
    list(POP_FRONT ARG_REFUSES use expected)
    string(TOLOWER ${use} refused)
    add_test(NAME ${name}_refuses_${refused} COMMAND ${probe} -DUSE_${use} COMMAND_EXPAND_LISTS)
    set_tests_properties(${name}_refuses_${refused} PROPERTIES LABELS unit TIMEOUT 60
      PASS_REGULAR_EXPRESSION "${expected}")
  endwhile()
endfunction()

# dulm_e2e_test(NAME COMMAND cmd... [TIMEOUT s] [WORKING_DIRECTORY dir] [PROPERTIES p v...]):
# a test that drives a real program (under its own Xvfb where it needs a display), labelled e2e,
# with a time limit (120 s unless told).
function(dulm_e2e_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;WORKING_DIRECTORY" "COMMAND;PROPERTIES" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${name} COMMAND ${ARG_COMMAND} WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
  set_tests_properties(${name} PROPERTIES LABELS e2e TIMEOUT ${ARG_TIMEOUT}
    SKIP_RETURN_CODE ${DULM_SKIP_STATUS} ${ARG_PROPERTIES})
endfunction()
