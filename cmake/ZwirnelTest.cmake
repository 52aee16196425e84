# zwirnel_add_test(NAME <target> SOURCES <files...> LIBS <libraries...>)
# Registers one GoogleTest executable with CTest; every test case becomes a CTest test.
include(GoogleTest)
find_package(GTest QUIET)

function(zwirnel_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} zwirnel_test_support GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZWIRNEL_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()
