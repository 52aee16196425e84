# zwirnel_add_test(NAME <target> SOURCES <files...> LIBS <libraries...> [QT] [SERIAL])
# Registers one GoogleTest executable with CTest the same way for every layer:
# each test case becomes a CTest test, run in a process of its own. QT tests
# get a main that makes an offscreen QApplication. SERIAL registers the whole
# program as one CTest test, for cases that share a file beside the program.
include(GoogleTest)
find_package(GTest QUIET)

function(zwirnel_add_test)
  cmake_parse_arguments(ARG "QT;SERIAL" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} zwirnel_test_support GTest::gtest)
  if(ARG_QT)
    target_link_libraries(${ARG_NAME} PRIVATE zwirnel_qt_test_main)
  else()
    target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;ZWIRNEL_BUILD_DIR=${CMAKE_BINARY_DIR}")
  if(ARG_SERIAL)
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600)
  else()
    gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
  endif()
endfunction()
