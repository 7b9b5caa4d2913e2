# cmake -DOBJDUMP=<objdump> -DPROGRAMS=<exe;exe...> -P check_imports.cmake
# Fails when a program imports a function that Windows 7 without its updates lacks: such a program would
# not even start there. SetDefaultDllDirectories (KB2533623) is looked up at run time instead.
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND "${OBJDUMP}" -p "${program}" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${program}")
  endif()
  if(NOT out MATCHES "DLL Name: KERNEL32.dll")
    message(FATAL_ERROR "${program}: no import table read (objdump's output changed?)")
  endif()
  foreach(function SetDefaultDllDirectories AddDllDirectory RemoveDllDirectory WaitOnAddress)
    if(out MATCHES "[ \t]${function}\n")
      message(FATAL_ERROR "${program} imports ${function}, which Windows 7 without KB2533623 lacks")
    endif()
  endforeach()
  message(STATUS "${program}: no import beyond Windows 7")
endforeach()
