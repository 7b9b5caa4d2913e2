# cmake -DDIR=<core folder> -P CheckCoreHeaders.cmake
# The core is what every front end links: it includes no Qt header and no header of the Win32 window
# system. The system's own API (windows.h: libraries, code pages, files) is fine.
file(GLOB_RECURSE sources "${DIR}/*.h" "${DIR}/*.cpp" "${DIR}/*.in")
set(forbidden "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
    string(TOLOWER "${header}" lower)
    if(header MATCHES "^Q" OR header MATCHES "^qt" OR
       lower MATCHES "^(commctrl|commdlg|richedit|shellapi|shlobj|windowsx|uxtheme|oleacc|uiautomation|ole2|objbase)\\.h$")
      list(APPEND forbidden "${source}: ${header}")
    endif()
  endforeach()
endforeach()
if(forbidden)
  list(JOIN forbidden "\n  " text)
  message(FATAL_ERROR "window headers in the core:\n  ${text}")
endif()
message(STATUS "the core includes no window header (${DIR})")
