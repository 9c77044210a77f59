# travik_module(<target> DIR <dir> [EXCLUDE <subdir>...] [DEPS <libs>...])
#
# A core module is a static library made of every .cpp below its directory.
# Sources are globbed so that adding a file never means editing CMake; a
# subdirectory that forms a module of its own is listed under EXCLUDE.
function(travik_module target)
  cmake_parse_arguments(ARG "" "DIR" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${ARG_DIR}/${excluded}/")
  endforeach()
  if(NOT sources)
    # A module whose first file has not landed yet still links.
    set(sources "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# travik_test(<target> DIR <dir> DEPS <libs>...)
#
# One GoogleTest program per test directory; every .cpp in it is a test file.
function(travik_test target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} travik_test_support
                        GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "TRAVIK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
