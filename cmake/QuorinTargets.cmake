# Helpers shared by every folder.

# A shared library of the game directory, named as players know it: no "lib" prefix
# (quorin_shared_library(WideShim ...) makes WideShim.so).
function(quorin_shared_library name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "")
endfunction()

# A GoogleTest program registered with CTest under a label (the subsystem it tests).
# quorin_test(NAME platform_tests LABEL platform SOURCES a.cpp b.cpp LIBS QuorinPlatform)
# The environment the tests expect is set by tests/support/test_environment.cpp inside the program,
# because a list-valued ENVIRONMENT property does not survive test discovery. Every test program
# links the shared test support (tests/support).
function(quorin_test)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/test_environment.cpp)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} QuorinTestSupport GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    QUORIN_TEST_GAME_DIR="${QUORIN_GAME_DIR}" QUORIN_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES LABELS ${T_LABEL}
    DISCOVERY_TIMEOUT 60)
endfunction()
