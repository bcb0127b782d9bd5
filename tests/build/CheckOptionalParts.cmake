# Configures the project in scratch folders with GoogleTest and Google Benchmark hidden, as on a machine with
# only the program's build packages: the program still configures and says what it leaves out, and asking
# for a part whose package is missing stops with the package's name.
#   cmake -DSOURCE=folder -DSCRATCH=folder -DGENERATOR=name -P CheckOptionalParts.cmake
set(hidden -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
set(failures "")

function(configure name)
  file(REMOVE_RECURSE "${SCRATCH}/${name}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${SCRATCH}/${name}" -G "${GENERATOR}" ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(REMOVE_RECURSE "${SCRATCH}/${name}")
  set(status "${status}" PARENT_SCOPE)
  set(said "${out}${err}" PARENT_SCOPE)
endfunction()

configure(auto ${hidden})
if(NOT status EQUAL 0)
  string(APPEND failures "\nwithout the test packages the program must configure:\n${said}")
endif()
foreach(line "Tests: not built, GTest not found (Debian package libgtest-dev)"
    "Benchmarks: not built, benchmark not found (Debian package libbenchmark-dev)")
  string(FIND "${said}" "${line}" at)
  if(at EQUAL -1)
    string(APPEND failures "\nno \"${line}\" in:\n${said}")
  endif()
endforeach()

foreach(part TESTS BENCH)
  configure(${part} ${hidden} -DVEMOSSS_${part}=ON)
  string(FIND "${said}" "VEMOSSS_${part}=ON needs" at)
  if(status EQUAL 0 OR at EQUAL -1)
    string(APPEND failures "\nVEMOSSS_${part}=ON without its package must fail and name it:\n${said}")
  endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
