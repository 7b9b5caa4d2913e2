# cmake -DSTAGE=<dir> -DZIP=<file.zip> -DFILES=<exe;exe> -DPLUGINS=<dll;dll> [-DSET_PLUGINS=<set=dll;...>]
#       -DTABLES=<tsv;set=tsv;...>
#       -DREADME=<template> -DVERSION=<x.y.z.w> [-DLICENSE=<file>] -P ZarnWindowsDist.cmake
# Lays out the Windows package (the programs, dll\ with the plug-ins, the Japanese read-me, the licence)
# in STAGE and zips it. The read-me names each data set's date, read from its table's @date line, and is
# written with CR LF line ends; its template is UTF-8 with a byte-order mark, so every Notepad shows it.
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/dll")
file(COPY ${FILES} DESTINATION "${STAGE}")
file(COPY ${PLUGINS} DESTINATION "${STAGE}/dll")
# The other data sets: each plug-in into its sub-folder of dll.
foreach(entry IN LISTS SET_PLUGINS)
  string(REGEX MATCH "^([^=]+)=(.+)$" matched "${entry}")
  if(NOT matched)
    message(FATAL_ERROR "SET_PLUGINS entry '${entry}' is not folder=file")
  endif()
  file(COPY "${CMAKE_MATCH_2}" DESTINATION "${STAGE}/dll/${CMAKE_MATCH_1}")
endforeach()

set(dates "")
foreach(entry IN LISTS TABLES)
  # A table of another data set comes as "folder=table" and is named with its folder.
  set(table "${entry}")
  set(where "")
  if(entry MATCHES "^([^=/]+)=(.+)$")
    set(table "${CMAKE_MATCH_2}")
    set(where " (dll\\${CMAKE_MATCH_1})")
  endif()
  file(STRINGS "${table}" summary REGEX "^@summary\t" ENCODING UTF-8)
  file(STRINGS "${table}" date REGEX "^@date\t" ENCODING UTF-8)
  string(REGEX REPLACE "^@summary\t" "" summary "${summary}")
  string(REGEX REPLACE "^@date\t([0-9]+)-([0-9]+)-([0-9]+)$" "\\1/\\2/\\3" date "${date}")
  string(APPEND dates "  ${summary}: ${date}${where}\n")
endforeach()
set(ZARN_DATA_DATES "${dates}")
set(ZARN_VERSION "${VERSION}")
configure_file("${README}" "${STAGE}/readme-lf.txt" @ONLY)
file(READ "${STAGE}/readme-lf.txt" text)
file(REMOVE "${STAGE}/readme-lf.txt")
if(NOT FILES MATCHES "zarn_tel_cli")  # a build without the command-line tool does not list it
  string(REGEX REPLACE "  zarn_tel_cli\\.exe[^\n]*\n" "" text "${text}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${STAGE}/README-ja.txt" "${text}")

if(LICENSE AND EXISTS "${LICENSE}")
  file(READ "${LICENSE}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${STAGE}/LICENSE.txt" "${text}")
else()
  message(WARNING "No LICENSE file at the top of the source tree: the package goes without one")
endif()

get_filename_component(parent "${STAGE}" DIRECTORY)
get_filename_component(name "${STAGE}" NAME)
file(REMOVE "${ZIP}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}" --format=zip "${name}"
                WORKING_DIRECTORY "${parent}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write ${ZIP}")
endif()
message(STATUS "Wrote ${ZIP}")
