# Debug information where it is read. The programs (and every library they
# link) keep full information, the -dbgsym package's source; everything
# else (test programs, benchmarks, rigs, demos and their own libraries)
# keeps line tables only (-g1), enough for a backtrace with files and lines,
# and the test programs' links write their debug sections compressed: each
# test program holds its own copy of the libraries' information, which is
# most of a build folder. Objects carry theirs compressed too (-gz); a
# link reads them whole and writes a program's uncompressed.
#
# The benchmarks, run by hand for their figures, are linked without debug
# sections at all: each would hold another copy of the libraries' (a fifth
# of a build folder), and a profile of one needs only its symbols, which
# stay. So are, in the normal build, the rigs, demos and peers that tests
# start (another fifth): what they did wrong shows in the test's own
# output, and the sanitizer build, which keeps their line tables, names
# the lines. The crash driver keeps its information: the crash tests read
# it. A batched build (CI's, where disk is short) links its test programs
# without debug sections as well: they would hold three fifths of the
# folder, and the sanitizer build's copies keep the line tables.
#
# The same programs are linked by lld where it is installed. The programs
# keep GNU ld, and so does the crash driver, which stands in for them:
# lldb's unwinding of a dump stops early in lld's output. harvel-console
# is the one program lld links (program/CMakeLists.txt says why).

set(harvel_gnu_ld_programs app_crash_driver)

set(harvel_read_debug_programs app_crash_driver)

set(harvel_programs harvel harvel-console harvel-cli harvel-mcp harvel-nmhost harvel-pac)

# Every target a program links, directly or through others.
function(harvel_link_closure out)
  set(seen "")
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue target)
    # A static library's private dependencies come as $<LINK_ONLY:name>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:([^>]*)>$" "\\1" target "${target}")
    if(NOT TARGET ${target} OR target IN_LIST seen)
      continue()
    endif()
    get_target_property(imported ${target} IMPORTED)
    if(imported)
      continue()
    endif()
    list(APPEND seen ${target})
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${target} ${property})
      if(links)
        list(APPEND queue ${links})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(harvel_targets_below directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    harvel_targets_below(${subdirectory} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

set(harvel_bench_folder ${PROJECT_SOURCE_DIR}/bench)

function(harvel_lean_debug)
  harvel_link_closure(kept ${harvel_programs})
  harvel_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    if(target IN_LIST kept)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_compile_options(${target} PRIVATE -g1)
      get_target_property(folder ${target} SOURCE_DIR)
      cmake_path(IS_PREFIX harvel_bench_folder "${folder}" benchmark)
      get_target_property(links ${target} LINK_LIBRARIES)
      set(helper OFF)
      if(NOT target IN_LIST harvel_read_debug_programs
         AND NOT (HARVEL_SANITIZE OR HARVEL_SANITIZE_THREAD OR HARVEL_FUZZ)
         AND (HARVEL_UNITY OR NOT links MATCHES "GTest::"))
        set(helper ON)
      endif()
      if(benchmark OR helper)
        target_link_options(${target} PRIVATE -Wl,--strip-debug)
      else()
        target_link_options(${target} PRIVATE -Wl,--compress-debug-sections=zlib)
      endif()
      if(HARVEL_LLD AND NOT target IN_LIST harvel_gnu_ld_programs)
        target_link_options(${target} PRIVATE -fuse-ld=lld)
      endif()
    elseif(type MATCHES "^(STATIC|OBJECT|SHARED|MODULE)_LIBRARY$")
      target_compile_options(${target} PRIVATE -g1)
    endif()
  endforeach()
endfunction()
