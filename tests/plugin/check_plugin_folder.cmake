# cmake -DDIR=<bin/dll> -DEXPECTED=<file;set/file...> -P check_plugin_folder.cmake
# The program loads whatever lies in its plug-in folder, and each sub-folder of it is a data set one can
# choose, so test or stray libraries there would change what the program knows. Fails unless the folder
# and its sub-folders hold exactly the shipped plug-ins (those of another set as "2020/tel_2020.so").
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${DIR}" "${DIR}/*")
list(SORT found)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "${DIR} holds [${found}], expected exactly the shipped plug-ins [${expected}]")
endif()
