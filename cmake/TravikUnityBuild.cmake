# Unity builds (TRAVIK_UNITY_BUILD, on in the trees `make test` builds).
#
# Most of a cold build is the compiler reading the same headers again: the
# standard library, GoogleTest, Qt and the core's own records for every file.
# Compiled eight files to a run, a target's files share that work: a batch
# takes 35 to 40 % of the CPU its files take one by one, the whole sanitizer
# tree about two thirds (docs/PERFORMANCE.md). Editing one file recompiles its
# batch, so developers' own trees keep the option off.
#
# The files of a batch share one translation unit, so what each keeps to
# itself (an anonymous namespace, `static`, a `using namespace`, a macro)
# meets the other files'. Batches are cut in a target's order of sources, so
# a new file can bring two untouched files together: the test
# unity_batches_test (scripts/unity-batch-check, a few seconds on the
# configured tree, nothing compiled) fails when private names of one batch
# would clash or overload each other. Such a helper is shared or renamed; a
# file that must stay apart is listed, with its reason, in
# cmake/unity_build_kept_apart.txt and compiled on its own.
if(TRAVIK_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()

# travik_keep_apart_in_unity_builds(<list file>)
#
# Compiles the sources the list names (one path below the checkout a line;
# `#` starts a comment) on their own, in every target that has them.
function(travik_keep_apart_in_unity_builds list_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines)
  set(kept_apart)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line)
      list(APPEND kept_apart ${PROJECT_SOURCE_DIR}/${line})
    endif()
  endforeach()
  # travik_targets_below: cmake/TravikPrecompiledHeaders.cmake.
  travik_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      continue()
    endif()
    get_target_property(target_directory ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_directory} NORMALIZE OUTPUT_VARIABLE absolute)
      if(absolute IN_LIST kept_apart)
        set_property(SOURCE ${absolute} DIRECTORY ${target_directory} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  if(TRAVIK_BUILD_TESTS)
    add_test(NAME unity_batches_test COMMAND ${PROJECT_SOURCE_DIR}/scripts/unity-batch-check ${PROJECT_BINARY_DIR})
  endif()
endfunction()
