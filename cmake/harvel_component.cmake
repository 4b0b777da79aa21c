# One component = one folder = one static library `harvel_<name>`, with its
# tests in `<folder>/tests/*.cpp` built into `<name>_tests` and registered
# with CTest (their names led by the component's). Sources are picked
# up by glob so adding a file needs no edit here.

function(harvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(HARVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A unity build compiles a target's sources a batch at a time, each batch
# one translation unit: the heavy headers (Asio, gtest, nlohmann, ImGui)
# are read and their templates instantiated once per batch instead of once
# per file. It is for a build made once (scripts/start's, CI's); a
# developer's rebuilds after an edit recompile the whole batch, so it is
# off by default.
option(HARVEL_UNITY "Compile each target's sources in batches" OFF)
set(HARVEL_UNITY_BATCH 16 CACHE STRING "Sources per batch of a unity build")

# Run once all targets exist: every library and program of more than one
# source is batched. A batch includes its sources, so gcc takes each file's
# own types for a header's and warns of every template instantiated with
# one; the warning is off in batches. Generated sources (embedded pictures
# and tables, whose arrays share names) and those listed in
# cmake/unity_apart.txt, whose file-local names meet a neighbour's, are
# compiled on their own (scripts/unity-apart finds them).
function(harvel_unity_batches)
  if(NOT HARVEL_UNITY)
    return()
  endif()
  set(list ${PROJECT_SOURCE_DIR}/cmake/unity_apart.txt)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} apart REGEX "^[^#]")
  harvel_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(sources ${target} SOURCES)
    list(LENGTH sources count)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR count LESS 2)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${HARVEL_UNITY_BATCH})
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    # A program takes a library's batch whole where it needs one function
    # of it. The linker drops what nothing reaches, except that gcc's
    # AddressSanitizer registers all of a file's globals at its start,
    # which keeps every batch a program touches, and what those reach, to
    # six times the plain build's size. Library batches there go without
    # the checks of globals (the plain sanitizer build and the fuzz
    # programs keep them; the tests' own globals keep them here too).
    if(HARVEL_SANITIZE AND type STREQUAL "STATIC_LIBRARY")
      target_compile_options(${target} PRIVATE --param=asan-globals=0)
    endif()
    get_target_property(folder ${target} SOURCE_DIR)
    foreach(source ${sources})
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} OUTPUT_VARIABLE whole)
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${whole}" generated)
      cmake_path(RELATIVE_PATH whole BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
      if(generated OR relative IN_LIST apart)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# The gtest cases of `target` that start a display of their own (an Xvfb,
# often openbox and X tools beside it), chosen by gtest's `filter`
# ("RealWindows.*:WindowFrames.*"): labelled and weighed as the python
# window tests are (harvel_python_test below).
function(harvel_display_gtests target prefix filter)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${prefix}" TEST_FILTER "${filter}"
                       PROPERTIES TIMEOUT 300 LABELS window PROCESSORS 2 ENVIRONMENT LP_NUM_THREADS=2)
endfunction()

# DISPLAY_TESTS names the gtest patterns of the component's tests that
# start a display ("ForeignFront.*"): those are registered through
# harvel_display_gtests, the others as usual.
function(harvel_component name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS;DISPLAY_TESTS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  add_library(harvel_${name} STATIC ${sources})
  target_include_directories(harvel_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(harvel_${name} PUBLIC ${ARG_DEPS} Threads::Threads)
  harvel_warnings(harvel_${name})

  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(test_sources)
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE harvel_${name} ${ARG_TEST_DEPS}
                          GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name}_tests PRIVATE
      HARVEL_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    harvel_warnings(${name}_tests)
    # Each test's name starts with its component ("i18n.CatalogRows..."), so
    # `ctest -R i18n` runs one component's tests.
    if(ARG_DISPLAY_TESTS)
      list(JOIN ARG_DISPLAY_TESTS ":" display_filter)
      gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}."
                           TEST_FILTER "-${display_filter}" PROPERTIES TIMEOUT 300)
      harvel_display_gtests(${name}_tests "${name}." "${display_filter}")
    else()
      gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}."
                           PROPERTIES TIMEOUT 300)
    endif()
  endif()
endfunction()

# A test written in python3: the script with its arguments, the shared
# helpers of testing/python on its import path, five minutes at most. They
# drive whole programs and windows for up to minutes each: CTest starts
# them before the quick unit tests (by their cost), so that a long one
# begun last does not hold the run's end. A script that starts an X
# display (it imports x_display or a helper over it) is labelled `window`:
# those run in the normal build only, the sanitizer build's run leaves them
# (`ctest -LE '^window$'`, scripts/test). A window test that is also to
# run under the sanitizers is relabelled `window_sanitized` after it is
# added: still found by `ctest -L window`, not left out of that run.
function(harvel_python_test name script)
  add_test(NAME ${name} COMMAND python3 ${script} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 COST 30
                       ENVIRONMENT "PYTHONPATH=${PROJECT_SOURCE_DIR}/testing/python")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  file(STRINGS ${script} display_imports
       REGEX "^(import|from) +(x_display|window_session|program_window|dialog_rig_support)( |$)")
  # A window test holds an Xvfb, openbox, the program and the X tools,
  # and Mesa's software renderer draws with as many threads as it is
  # given: two cores each, and two renderer threads, so that the scheduler
  # runs no more displays at once than the cores bear (4 on 8 cores).
  if(display_imports)
    set_tests_properties(${name} PROPERTIES LABELS window PROCESSORS 2)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT LP_NUM_THREADS=2)
  endif()
endfunction()

# Test helpers that several test programs share, compiled once into a
# library of their own, with the folder's tests/ on its users' include path:
# harvel_test_support(NAME SOURCES file... DEPS lib... [OWNER tests_target]).
# The owner, the folder's own test program, links the library instead of
# compiling the helpers its tests/ glob picked up.
function(harvel_test_support name)
  cmake_parse_arguments(ARG "" "OWNER" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} GTest::gmock GTest::gtest)
  harvel_warnings(${name})
  if(ARG_OWNER AND TARGET ${ARG_OWNER})
    get_target_property(owner_sources ${ARG_OWNER} SOURCES)
    foreach(source ${ARG_SOURCES})
      list(REMOVE_ITEM owner_sources ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endforeach()
    set_target_properties(${ARG_OWNER} PROPERTIES SOURCES "${owner_sources}")
    target_link_libraries(${ARG_OWNER} PRIVATE ${name})
  endif()
endfunction()
