# A library the program opens only when a feature first needs it
# (platform/lazy/shared_library.h): harvel_lazy_library(PREFIX) makes the
# target harvel_lazy_<prefix> from pkg_check_modules' PREFIX_ variables. It
# gives the library's headers and HARVEL_<PREFIX>_SONAME, the name it is
# opened by, read from the file the build would link, and links nothing.
# The Debian package that holds the file joins the package's Depends, since
# dpkg-shlibdeps sees only linked libraries.
function(harvel_lazy_library prefix)
  if(TARGET harvel_lazy_${prefix})
    return()
  endif()
  find_library(${prefix}_LAZY_FILE NAMES ${${prefix}_LIBRARIES} HINTS ${${prefix}_LIBRARY_DIRS} NO_CACHE)
  list(GET ${prefix}_LAZY_FILE 0 library_file)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library_file} OUTPUT_VARIABLE dump)
  string(REGEX MATCH "SONAME +([^\n ]+)" found "${dump}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "${library_file} names no SONAME")
  endif()
  set(soname ${CMAKE_MATCH_1})
  add_library(harvel_lazy_${prefix} INTERFACE)
  target_include_directories(harvel_lazy_${prefix} SYSTEM INTERFACE ${${prefix}_INCLUDE_DIRS})
  target_compile_options(harvel_lazy_${prefix} INTERFACE ${${prefix}_CFLAGS_OTHER})
  target_compile_definitions(harvel_lazy_${prefix} INTERFACE HARVEL_${prefix}_SONAME="${soname}")
  get_filename_component(real_file ${library_file} DIRECTORY)
  execute_process(COMMAND dpkg-query -S ${real_file}/${soname} OUTPUT_VARIABLE owner ERROR_QUIET)
  string(REGEX MATCH "^([^:]+)" package "${owner}")
  if(package)
    set_property(GLOBAL APPEND PROPERTY HARVEL_OPENED_LIBRARY_PACKAGES ${package})
  endif()
endfunction()
