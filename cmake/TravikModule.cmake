# travik_module(<target> DIR <dir> [EXCLUDE <subdir>...] [DEPS <libs>...])
#
# A core module is a static library made of every .cpp below its directory
# (a shared one with TRAVIK_SHARED_CORE, which the test build uses: its
# hundreds of test programs then link the core instead of each carrying a
# copy of it and its debug information). Sources are globbed so that adding
# a file never means editing CMake; a subdirectory that forms a module of
# its own is listed under EXCLUDE.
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
  if(TRAVIK_SHARED_CORE)
    add_library(${target} SHARED ${sources})
  else()
    add_library(${target} STATIC ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# travik_uninstrumented_directory()
#
# Targets created after this call in the current directory (and in the
# directories it adds) compile without the sanitizer flags, unless
# TRAVIK_INSTRUMENT_APP is on. The application's Qt code is most of a test
# build's compile time and little of what the sanitizers are there to check;
# its programs still link the sanitizer runtime, so the instrumented core they
# call keeps every check, and leaks are still found process-wide.
macro(travik_uninstrumented_directory)
  if(TRAVIK_SANITIZER_COMPILE_OPTIONS AND NOT TRAVIK_INSTRUMENT_APP)
    get_directory_property(travik_directory_options COMPILE_OPTIONS)
    list(REMOVE_ITEM travik_directory_options ${TRAVIK_SANITIZER_COMPILE_OPTIONS})
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "${travik_directory_options}")
  endif()
endmacro()

# travik_uninstrumented_tests()
#
# The same for the test programs' own code in the AddressSanitizer tree,
# unless TRAVIK_INSTRUMENT_TESTS is on: instrumenting assertion-heavy test
# bodies doubled their compile time, the cold test build's largest share,
# while the core they exercise stays instrumented. The ThreadSanitizer tree
# instruments everything: a race needs both sides seen.
macro(travik_uninstrumented_tests)
  if(TRAVIK_SANITIZE AND NOT TRAVIK_INSTRUMENT_TESTS)
    get_directory_property(travik_directory_options COMPILE_OPTIONS)
    list(REMOVE_ITEM travik_directory_options ${TRAVIK_SANITIZER_COMPILE_OPTIONS})
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "${travik_directory_options}")
  endif()
endmacro()

# TRAVIK_QML_MODULE_OPTIONS: the options every qt_add_qml_module of the
# project passes (qmllint is run by hand; ahead-of-time compilation only where
# TRAVIK_QML_CACHEGEN is on).
set(TRAVIK_QML_MODULE_OPTIONS NO_LINT)
if(NOT TRAVIK_QML_CACHEGEN)
  list(APPEND TRAVIK_QML_MODULE_OPTIONS NO_CACHEGEN)
endif()
