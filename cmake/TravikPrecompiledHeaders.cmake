# A precompiled GoogleTest header for the test programs.
#
# Every test file includes <gtest/gtest.h>, which with the part of the
# standard library it pulls in is some 73,000 lines to parse. It is compiled
# once per kind of program and reused by all of them (REUSE_FROM); the
# programs' own sources are unchanged.
#
# Only GoogleTest is precompiled. Measured on the build machine, GCC reads a
# precompiled header of 90 MB in about 1.2 s of CPU (mostly page faults),
# and each further header adds to that: a header with GoogleMock, the common
# standard headers and Qt's Core, Gui and Qml (200 MB) cost as much to read
# as it saved in parsing, and one with the core's headers saved nothing.
#
# GCC uses a precompiled header only when the program is compiled with the
# options it was made with (position-independent code, sanitizers), every
# macro the header was made with is defined alike, and no other macro its
# headers look at is defined; otherwise it reads the headers as text, which
# is slower but still correct, and -Winvalid-pch says so. So the hosts link
# GoogleTest alone (no program-specific macros), and there are two kinds:
#
#   travik_test_pch      programs that do not link Qt;
#   travik_pic_test_pch  programs that link Qt, which compiles them as
#                        position-independent code.
#
# TRAVIK_TEST_PCH=OFF turns them off (e.g. to check that a test file includes
# what it uses).

option(TRAVIK_TEST_PCH "Precompile GoogleTest's header for the test programs" ON)

set(TRAVIK_TEST_PCH_HEADERS <gtest/gtest.h>)
# Options every program and its header are compiled with: some libraries'
# flags bring -pthread (which defines _REENTRANT, which the standard headers
# look at) to some programs only.
set(TRAVIK_TEST_PCH_OPTIONS -pthread -Winvalid-pch)

# travik_add_test_pch_hosts()
#
# Makes the hosts in the current directory, whose compile options must be
# those of the test programs (tests/, after travik_uninstrumented_tests()).
# The sanitizer tree compiles the application's tests without sanitizers
# too, so one directory serves both kinds. A host is built only when a
# program that uses it is.
function(travik_add_test_pch_hosts)
  if(NOT TRAVIK_TEST_PCH)
    return()
  endif()
  foreach(host IN ITEMS travik_test_pch travik_pic_test_pch)
    add_library(${host} OBJECT EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(${host} PRIVATE GTest::gtest)
    target_compile_options(${host} PRIVATE ${TRAVIK_TEST_PCH_OPTIONS})
    target_precompile_headers(${host} PRIVATE ${TRAVIK_TEST_PCH_HEADERS})
  endforeach()
  set_target_properties(travik_pic_test_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# travik_linked_libraries(<target> <out>)
#
# Every library <target> links, directly or through other libraries (the
# project's and the imported ones' usage requirements).
function(travik_linked_libraries target out)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    get_target_property(imported ${current} IMPORTED)
    set(direct "")
    if(NOT imported)
      get_target_property(direct ${current} LINK_LIBRARIES)
    endif()
    foreach(item IN LISTS direct interface)
      # $<LINK_ONLY:x> and similar wrappers name a library all the same.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" item "${item}")
      if(item AND NOT item MATCHES "NOTFOUND$" AND NOT item MATCHES "^\\$<")
        list(APPEND pending ${item})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_AT seen 0)
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# travik_executables_below(<dir> <out>)
#
# Every executable target made in <dir> and in the directories it adds.
function(travik_executables_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(executables "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND executables ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    travik_executables_below(${subdirectory} more)
    list(APPEND executables ${more})
  endforeach()
  set(${out} ${executables} PARENT_SCOPE)
endfunction()

# travik_use_test_pch()
#
# Gives every GoogleTest program made so far in the current directory and
# below the header of its kind. Call once, at the end of tests/CMakeLists.txt,
# so that the programs any folder's own CMakeLists.txt makes are included.
# The Qt Quick test programs do not use GoogleTest and get none.
function(travik_use_test_pch)
  if(NOT TRAVIK_TEST_PCH)
    return()
  endif()
  travik_executables_below(${CMAKE_CURRENT_SOURCE_DIR} programs)
  foreach(program IN LISTS programs)
    travik_linked_libraries(${program} libraries)
    if(NOT "GTest::gtest" IN_LIST libraries)
      continue()
    endif()
    list(FILTER libraries INCLUDE REGEX "^Qt6?::")
    if(libraries)
      set(host travik_pic_test_pch)
    else()
      set(host travik_test_pch)
    endif()
    target_precompile_headers(${program} REUSE_FROM ${host})
    target_compile_options(${program} PRIVATE ${TRAVIK_TEST_PCH_OPTIONS})
  endforeach()
endfunction()
