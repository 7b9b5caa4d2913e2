# cmake -DNM=<nm> -DPLUGINS=<lib;lib...> -P check_exports.cmake
# Fails unless every plug-in's dynamic symbol table defines exactly the six functions of tel_abi.h.
set(expected getCareer getCount getDate getSummary getURL gettel)
foreach(plugin IN LISTS PLUGINS)
  execute_process(COMMAND "${NM}" -D --defined-only "${plugin}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${plugin}: ${err}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${out}")
  set(names "")
  foreach(line IN LISTS lines)
    # "<address> <type> <name>"; a version definition line (type A) names no symbol of the library.
    if(line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) ([^ ]+)$" AND NOT CMAKE_MATCH_1 STREQUAL "A")
      list(APPEND names "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  list(SORT names)
  if(NOT names STREQUAL expected)
    message(FATAL_ERROR "${plugin} exports [${names}], expected exactly [${expected}]")
  endif()
  message(STATUS "${plugin}: exactly the six exports")
endforeach()
