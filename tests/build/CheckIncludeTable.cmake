# cmake -DSOURCE=<source folder> -DLOGIC=<list of toolkit-free sources> -DSCRATCH=<folder> -P CheckIncludeTable.cmake
# The include check passes on the sources as they are, and in a small tree of its own refuses each kind of
# include that the table forbids while it lets the allowed ones pass.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DLOGIC=${LOGIC} -P ${SOURCE}/cmake/CheckIncludes.cmake
  RESULT_VARIABLE status ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The program's own sources break the include table:\n${output}")
endif()

file(REMOVE_RECURSE "${SCRATCH}")
function(source path)
  list(JOIN ARGN "\n" text)
  file(WRITE "${SCRATCH}/${path}" "${text}\n")
endfunction()
# Refused: a file is named in each line of what the check says.
source(saver/Motion.cpp "#include \"platform/interface/Platform.h\"" "#include \"platform/forms/QtWindow.h\"")
source(platform/files/Upward.cpp "#include \"platform/text/Cp1252.h\"" "#include  \"platform/forms/MessageBox.h\"")
source(platform/Flat.h "#pragma once")
source(config/Choices.cpp "#include \"platform/forms/StoredText.h\"")
source(support/Box.cpp "#include \"platform/desktop/DesktopPlatform.h\"")
source(store/Old.cpp "#include \"platform/Win.h\"")
source(platform/nowhere/Thing.cpp "#include \"platform/interface/Result.h\"")
source(resources/dialogs/Form.ui "<customwidget><header>platform/screen/QtPaint.h</header></customwidget>")
# Allowed.
source(config/Dialog.cpp "#include \"platform/forms/StoredText.h\"" "#include \"platform/interface/WindowsApi.h\"")
source(startup/main.cpp "#include \"platform/desktop/DesktopPlatform.h\"")
source(platform/screen/Paint.cpp "#include \"platform/screen/XcbCanvas.h\"" "#include \"platform/pictures/PictureDecoder.h\"")
source(resources/dialogs/Good.ui "<customwidget><header>platform/forms/SSCheck.h</header></customwidget>")
source(tests/unit/AnyTest.cpp "#include \"platform/desktop/DesktopPlatform.h\"")
file(WRITE "${SCRATCH}/logic.txt" "config/Choices.cpp\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SCRATCH} -DLOGIC=${SCRATCH}/logic.txt
  -P ${SOURCE}/cmake/CheckIncludes.cmake RESULT_VARIABLE status ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "The include check let every include pass")
endif()
foreach(refused saver/Motion.cpp platform/files/Upward.cpp platform/Flat.h config/Choices.cpp support/Box.cpp
    store/Old.cpp platform/nowhere/Thing.cpp resources/dialogs/Form.ui)
  if(NOT output MATCHES "  ${refused}[ :]")
    message(FATAL_ERROR "The include check let ${refused} pass:\n${output}")
  endif()
endforeach()
foreach(allowed config/Dialog.cpp startup/main.cpp platform/screen/Paint.cpp resources/dialogs/Good.ui
    tests/unit/AnyTest.cpp)
  if(output MATCHES "${allowed}")
    message(FATAL_ERROR "The include check refused ${allowed}:\n${output}")
  endif()
endforeach()
if(output MATCHES "Motion.cpp[^\n]*Platform.h")
  message(FATAL_ERROR "The include check refused the interface to saver/:\n${output}")
endif()
