# GoogleTest programs: one per test folder, one CTest entry per test file.
#
# A cold test build spent most of its time linking: every test file was a
# program of its own, and each link pulls in the sanitizer runtime, Qt and
# the core's shared libraries with their debug information. A folder's test
# files now form one program, and each file is still its own CTest entry,
# named after its path below tests/ as before
# (tests/store/repos/card_repo_test.cpp -> store_repos_card_repo_test), which
# runs the program on that file's tests alone (`--travik_test_file`, read by
# tests/gtest_file_main.cpp). So `ctest -R <file's name>` still finds a
# file's tests, and the files still run side by side.
#
# Files of one program share one link: a helper that is not file-local
# (an anonymous namespace or `static`) and has the same name in two files
# fails it, as does one test suite name used with two fixtures.
#
# A file named concurrency_test.cpp or *_concurrency_test.cpp stays a
# program of its own under its file's name, labelled "tsan": the
# ThreadSanitizer build (TRAVIK_TSAN) builds and runs those alone (the
# Makefile's TSAN_TARGETS).

# travik_test_name(<source> <out>)
#
# The CTest name of a test file: its path below tests/, "/" as "_".
function(travik_test_name source out)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/tests ${source})
  string(REGEX REPLACE "\\.cpp$" "" name ${relative})
  string(REPLACE "/" "_" name ${name})
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# travik_test_program(<program> SOURCES <files>... [LIBS <libs>...]
#                     [WORKING_DIRECTORY <dir>] [TESTS_OUT <variable>])
#
# Makes <program> of the test files (linked to <libs>, GoogleTest, GoogleMock
# and the per-file main) and one CTest entry per file, run with
# --gtest_brief=1 from <dir> if given. The concurrency tests among the files
# become programs of their own. <variable> receives every CTest name made,
# for the caller's test properties.
function(travik_test_program program)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY;TESTS_OUT" "SOURCES;LIBS" ${ARGN})
  set(working_directory)
  if(ARG_WORKING_DIRECTORY)
    set(working_directory WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
  endif()
  set(shared_sources)
  set(names)
  foreach(source IN LISTS ARG_SOURCES)
    travik_test_name(${source} name)
    list(APPEND names ${name})
    if(name MATCHES "(^|_)concurrency_test$")
      add_executable(${name} ${source})
      target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock travik_test_main)
      add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 ${working_directory})
      set_tests_properties(${name} PROPERTIES LABELS tsan)
    else()
      list(APPEND shared_sources ${source})
    endif()
  endforeach()
  if(shared_sources)
    add_executable(${program} ${shared_sources})
    target_link_libraries(${program} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock travik_test_main)
    foreach(source IN LISTS shared_sources)
      travik_test_name(${source} name)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      add_test(NAME ${name} COMMAND ${program} --gtest_brief=1 --travik_test_file=${relative} ${working_directory})
    endforeach()
  endif()
  if(ARG_TESTS_OUT)
    set(${ARG_TESTS_OUT} ${names} PARENT_SCOPE)
  endif()
endfunction()

# travik_test(DIR <dir> [EXCLUDE <subdir>...] DEPS <libs>...)
#
# The test files below tests/<dir> (every *_test.cpp, in subfolders too,
# but for the subfolders listed under EXCLUDE, which build programs of their own)
# as the program <dir>_tests ("/" as "_"), linked to <libs> (the module the
# folder names) and the test helpers, run from the source tree with
# TRAVIK_SOURCE_DIR set.
function(travik_test)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*_test.cpp")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${ARG_DIR}/${excluded}/")
  endforeach()
  string(REPLACE "/" "_" program "${ARG_DIR}_tests")
  travik_test_program(${program} SOURCES ${sources} LIBS ${ARG_DEPS} travik_test_support
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} TESTS_OUT names)
  if(names)
    set_tests_properties(${names} PROPERTIES ENVIRONMENT "TRAVIK_SOURCE_DIR=${PROJECT_SOURCE_DIR}" TIMEOUT 900)
  endif()
endfunction()
