# tw_library(NAME <target> DIR <folder> DEPS <libs...>)
# A static library of every .cpp in a folder; an empty folder still gives a target, so that
# later code can link it before it has any source.
function(tw_library)
  cmake_parse_arguments(A "" "NAME;DIR" "DEPS;GLOBS;EXCLUDE" ${ARGN})
  if(NOT A_GLOBS)
    set(A_GLOBS "*.cpp")
  endif()
  set(srcs "")
  foreach(g ${A_GLOBS})
    file(GLOB found CONFIGURE_DEPENDS "${A_DIR}/${g}")
    list(APPEND srcs ${found})
  endforeach()
  foreach(x ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "/${x}$")
  endforeach()
  if(srcs)
    add_library(${A_NAME} STATIC ${srcs})
    target_link_libraries(${A_NAME} PUBLIC ${A_DEPS})
  else()
    add_library(${A_NAME} INTERFACE)
    target_link_libraries(${A_NAME} INTERFACE ${A_DEPS})
  endif()
endfunction()

# tw_tests(NAME <exe> DIR <folder> DEPS <libs...>)
# One GoogleTest executable of every .cpp in a test folder, each test registered with ctest.
function(tw_tests)
  cmake_parse_arguments(A "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${A_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${A_NAME} ${srcs})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} tw_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  # Tests find the shipped data by this, not by __FILE__: a compiler cache may make that relative.
  target_compile_definitions(${A_NAME} PRIVATE TW_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The time limit only ends a test that hangs: a busy machine (CI's among them) makes the longest
  # tests take minutes.
  gtest_discover_tests(${A_NAME} DISCOVERY_TIMEOUT 300 PROPERTIES TIMEOUT 600)
endfunction()

# tw_program_sources(DIR <folder> EXCLUDE <regexes...>)
# Adds a folder's .cpp files to Tablewright's one library (program/CMakeLists.txt builds it):
# its subsystems call one another through the program object, so they are one unit.
function(tw_program_sources)
  cmake_parse_arguments(A "" "DIR" "EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${A_DIR}/*.cpp")
  foreach(x ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "/${x}$")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TW_PROGRAM_SOURCES ${srcs})
endfunction()
