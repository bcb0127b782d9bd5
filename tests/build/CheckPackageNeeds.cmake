# Runs the package step's own check with only some of the programs it needs on the search path (empty
# stand-ins in a scratch folder; the system's folders are not searched) and checks what it says.
#   cmake -DCHECKS=CPackChecks.cmake -DSCRATCH=folder -P CheckPackageNeeds.cmake
set(failures "")
# present programs (comma-separated) | generator | what the check must say ("" = it passes)
set(cases
  "file,dpkg-shlibdeps|DEB|"
  "|DEB|needs file dpkg-dev: as root, apt-get install file dpkg-dev"
  "file|DEB|needs dpkg-dev: as root, apt-get install dpkg-dev"
  "dpkg-shlibdeps|DEB|needs file: as root, apt-get install file"
  "|TGZ|")
foreach(case IN LISTS cases)
  string(REGEX MATCH "^([^|]*)[|]([^|]*)[|](.*)$" fields "${case}")
  set(present "${CMAKE_MATCH_1}")
  set(generator "${CMAKE_MATCH_2}")
  set(expected "${CMAKE_MATCH_3}")
  string(REPLACE "," ";" present "${present}")
  file(REMOVE_RECURSE "${SCRATCH}")
  file(MAKE_DIRECTORY "${SCRATCH}")
  foreach(program IN LISTS present)
    file(WRITE "${SCRATCH}/${program}" "")
    file(CHMOD "${SCRATCH}/${program}" PERMISSIONS OWNER_READ OWNER_EXECUTE)
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" -DCPACK_GENERATOR=${generator} -DCMAKE_PROGRAM_PATH=${SCRATCH}
    -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=FALSE -DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=FALSE -P "${CHECKS}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      string(APPEND failures "\n${generator} with {${present}} must pass: ${said}")
    endif()
  else()
    string(FIND "${said}" "${expected}" at)
    if(status EQUAL 0 OR at EQUAL -1)
      string(APPEND failures "\n${generator} with {${present}} must fail with \"${expected}\": ${said}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
