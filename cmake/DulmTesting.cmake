# Helpers for declaring tests: unit tests run everywhere (also under the sanitizers),
# e2e tests drive the real programs under Xvfb. Every test has a time limit, so a hang fails
# fast instead of stalling the run.
include(GoogleTest)

# Time limit of one unit test case; tests declared otherwise set their own TIMEOUT.
set(DULM_UNIT_TEST_TIMEOUT_S 30)

# dulm_unit_test(NAME SOURCES src... LIBS lib...)
function(dulm_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Parameterised cases carry names of their own; NO_PRETTY_VALUES keeps CMake from appending
  # the parameter's printed bytes, which differ from build to build.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS unit TIMEOUT ${DULM_UNIT_TEST_TIMEOUT_S}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES)
endfunction()
