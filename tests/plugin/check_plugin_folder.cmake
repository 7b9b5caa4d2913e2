# cmake -DDIR=<bin/dll> -DEXPECTED=<file;file...> -P check_plugin_folder.cmake
# The program loads whatever lies in its plug-in folder, so test or stray libraries there would change
# what every run of the program knows. Fails unless the folder holds exactly the shipped plug-ins.
file(GLOB found RELATIVE "${DIR}" "${DIR}/*")
list(SORT found)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "${DIR} holds [${found}], expected exactly the shipped plug-ins [${expected}]")
endif()
