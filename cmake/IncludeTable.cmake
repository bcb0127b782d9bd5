# Which folders of platform/ each part of the program may include. Each folder of platform/ is one library
# whose public dependencies are the folders it may include besides its own, so that what a folder may
# include and what it links are written once, here. vemosss_check_includes holds every
# `#include "platform/..."` of the program's own sources (and the headers the dialog designs name) to it.

# The folders of platform/, each after the folders it may include.
set(VEMOSSS_PLATFORM_FOLDERS interface text files process modules profile media pictures forms screen desktop)
set(VEMOSSS_MAY_INCLUDE_interface "")                      # the services and types the system's code sees
set(VEMOSSS_MAY_INCLUDE_text "")                           # the one Windows-1252 and Unicode mapping
set(VEMOSSS_MAY_INCLUDE_files interface text)              # every read, replacement, append and lock
set(VEMOSSS_MAY_INCLUDE_process interface files)           # signals, core files, data folder, other programs
set(VEMOSSS_MAY_INCLUDE_modules interface)                 # the large libraries, loaded when first needed
set(VEMOSSS_MAY_INCLUDE_profile interface text files)      # the Windows profile routines
set(VEMOSSS_MAY_INCLUDE_media interface files profile process modules) # sounds, MCI devices, MIDI
set(VEMOSSS_MAY_INCLUDE_pictures interface files process modules)      # decoding
set(VEMOSSS_MAY_INCLUDE_forms interface text files process)            # Qt windows, controls, help
set(VEMOSSS_MAY_INCLUDE_screen interface forms pictures)               # the saver windows, both drawing paths
set(VEMOSSS_MAY_INCLUDE_desktop ${VEMOSSS_PLATFORM_FOLDERS})           # the platform that assembles them
list(REMOVE_ITEM VEMOSSS_MAY_INCLUDE_desktop desktop)

# The system's own code: its routines and each form's decisions see the interface alone, the forms also the
# forms folder, and start-up the desktop platform, which it makes.
set(VEMOSSS_MAY_INCLUDE_logic interface)
set(VEMOSSS_MAY_INCLUDE_dialogs interface forms)
set(VEMOSSS_MAY_INCLUDE_startup interface desktop)

# Which part of the table `file` (relative to the source folder) belongs to, in `part`; empty when the table
# does not hold it (tests, benchmarks). `logic_names` are the base names of the toolkit-free sources of
# config/, password/ and support/.
function(vemosss_include_part file logic_names part)
  set(result "")
  if(file MATCHES "^platform/([^/]+)/")
    set(result "${CMAKE_MATCH_1}")
  elseif(file MATCHES "^platform/")
    set(result "platform")
  elseif(file MATCHES "^startup/")
    set(result startup)
  elseif(file MATCHES "^(common|saver|store)/")
    set(result logic)
  elseif(file MATCHES "^(config|password|support)/([^/.]+)\\.")
    if(CMAKE_MATCH_2 IN_LIST logic_names)
      set(result logic)
    else()
      set(result dialogs)
    endif()
  elseif(file MATCHES "^resources/dialogs/.*\\.ui$")
    set(result dialogs)
  endif()
  set(${part} "${result}" PARENT_SCOPE)
endfunction()

# Checks every source under `source_dir`; a FATAL_ERROR lists each include that the table refuses.
function(vemosss_check_includes source_dir logic_sources)
  set(logic_names "")
  foreach(source IN LISTS logic_sources)
    get_filename_component(name "${source}" NAME_WE)
    list(APPEND logic_names "${name}")
  endforeach()
  file(GLOB_RECURSE files RELATIVE "${source_dir}"
    "${source_dir}/common/*" "${source_dir}/config/*" "${source_dir}/password/*" "${source_dir}/platform/*"
    "${source_dir}/saver/*" "${source_dir}/startup/*" "${source_dir}/store/*" "${source_dir}/support/*"
    "${source_dir}/resources/dialogs/*.ui")
  set(problems "")
  foreach(file IN LISTS files)
    vemosss_include_part("${file}" "${logic_names}" part)
    if(part STREQUAL "")
      continue()
    endif()
    if(part STREQUAL "platform")
      string(APPEND problems "\n  ${file}: every file of platform/ lives in one of its folders")
      continue()
    endif()
    if(NOT part IN_LIST VEMOSSS_PLATFORM_FOLDERS AND NOT DEFINED VEMOSSS_MAY_INCLUDE_${part})
      string(APPEND problems "\n  ${file}: platform/${part} is not a folder of the include table")
      continue()
    endif()
    set(allowed ${VEMOSSS_MAY_INCLUDE_${part}})
    if(part IN_LIST VEMOSSS_PLATFORM_FOLDERS)
      list(APPEND allowed ${part})
    endif()
    file(STRINGS "${source_dir}/${file}" lines REGEX "(#[ \t]*include[ \t]*\"|<header>)platform/")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "(#[ \t]*include[ \t]*\"|<header>)(platform/[^\"<]*)")
        continue()
      endif()
      set(included "${CMAKE_MATCH_2}")
      if(NOT included MATCHES "^platform/([^/]+)/[^/]+$")
        string(APPEND problems "\n  ${file}: ${included} is not in a folder of platform/")
      elseif(NOT CMAKE_MATCH_1 IN_LIST allowed)
        list(JOIN allowed ", " shown)
        string(APPEND problems "\n  ${file} (${part}) includes ${included}, but ${part} may include only: ${shown}")
      endif()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "Includes that the include table (cmake/IncludeTable.cmake) refuses:${problems}")
  endif()
endfunction()
