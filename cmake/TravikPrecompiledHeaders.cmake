# Precompiled headers: GoogleTest for the test programs, Qt Core for the
# application.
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
set(TRAVIK_PCH_OPTIONS -pthread -Winvalid-pch)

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
    target_compile_options(${host} PRIVATE ${TRAVIK_PCH_OPTIONS})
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

# travik_targets_below(<dir> <out>)
#
# Every target made in <dir> and in the directories it adds.
function(travik_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    travik_targets_below(${subdirectory} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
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
  travik_targets_below(${CMAKE_CURRENT_SOURCE_DIR} programs)
  foreach(program IN LISTS programs)
    get_target_property(type ${program} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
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
    target_compile_options(${program} PRIVATE ${TRAVIK_PCH_OPTIONS})
  endforeach()
endfunction()

# ---- the application ---------------------------------------------------------
#
# Most of the application's files (view models, QML types, their generated
# registrations and moc output) include Qt Core's object, string and
# variant headers. Precompiled once, they cut a quarter to a third of the
# CPU time of compiling the files that get them (ten picked at random: 27.7 s
# to 18.5 s; ten others: 29.3 s to 21.4 s).
# TRAVIK_APP_PCH=OFF turns it off.

option(TRAVIK_APP_PCH "Precompile Qt Core's common headers for the application" ON)

set(TRAVIK_APP_PCH_HEADERS <QObject> <QString> <QVariant> <QList> <QPointer> <QUrl>)

# travik_use_app_pch(<dir>)
#
# Gives every target made in <dir> and below that links Qt the precompiled
# Qt Core header. Call from the top directory after add_subdirectory(<dir>).
# The host is made here with <dir>'s compile options (the application's
# directory drops the sanitizer flags), and links Qt Core alone: its only
# macro, QT_CORE_LIB, is one that every Qt program defines.
function(travik_use_app_pch dir)
  if(NOT TRAVIK_APP_PCH)
    return()
  endif()
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
  add_library(travik_app_pch OBJECT EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  get_property(directory_options DIRECTORY ${dir} PROPERTY COMPILE_OPTIONS)
  set_property(TARGET travik_app_pch PROPERTY COMPILE_OPTIONS ${directory_options})
  target_link_libraries(travik_app_pch PRIVATE Qt6::Core)
  target_compile_options(travik_app_pch PRIVATE ${TRAVIK_PCH_OPTIONS})
  target_precompile_headers(travik_app_pch PRIVATE ${TRAVIK_APP_PCH_HEADERS})

  travik_targets_below(${dir} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    travik_linked_libraries(${target} libraries)
    list(FILTER libraries INCLUDE REGEX "^Qt6?::")
    if(NOT libraries)
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM travik_app_pch)
    target_compile_options(${target} PRIVATE ${TRAVIK_PCH_OPTIONS})
    travik_skip_pch_without_qt(${target})
  endforeach()
endfunction()

# travik_skip_pch_without_qt(<target>)
#
# The header is forced in before a file's own includes, and Qt's headers
# define macros (forever, foreach, emit, signals, slots) that a file written
# without Qt may use as names. So a file gets the header only if it, or its
# header of the same name, includes a Qt header itself; generated files
# (moc output, type registrations) are Qt's own and always get it.
function(travik_skip_pch_without_qt target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
    if(NOT EXISTS ${path})
      continue()
    endif()
    string(REGEX REPLACE "\\.cpp$" ".h" own_header ${path})
    set(qt_includes "")
    foreach(file IN ITEMS ${path} ${own_header})
      if(EXISTS ${file})
        file(STRINGS ${file} found REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
        list(APPEND qt_includes ${found})
      endif()
    endforeach()
    if(NOT qt_includes)
      set_source_files_properties(${path} TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
