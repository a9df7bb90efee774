# game_library(<name> <dir> [DEPS ...]): one static library from the .cpp files of a folder
# and its sub-folders, tests excluded; a test program from <dir>/tests and from the
# tests/ folder of each sub-folder, registered with CTest.
function(game_library name dir)
  cmake_parse_arguments(GL "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/tests/")
  if(GAME_SHARED_LIBS)
    add_library(${name} SHARED ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC game_options ${GL_DEPS})
endfunction()

# game_tests(<name> <dir> [DEPS ...]): a GoogleTest program from <dir>/*.cpp; its tests are
# registered with CTest as "<name>.<suite>.<test>".
function(game_tests name dir)
  cmake_parse_arguments(GT "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${GT_DEPS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "GAME_TEST=1")
endfunction()
