# cmake -DSOURCE=<source folder> -DLOGIC=<file listing the toolkit-free sources> -P CheckIncludes.cmake
# Fails when an include of the program's sources breaks the include table (IncludeTable.cmake).
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/IncludeTable.cmake")
set(logic "")
if(LOGIC)
  file(STRINGS "${LOGIC}" logic)
endif()
vemosss_check_includes("${SOURCE}" "${logic}")
