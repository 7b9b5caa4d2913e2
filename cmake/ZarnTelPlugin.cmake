# zarn_add_tel_plugin(<target> TABLE <table.tsv> [OUTPUT_NAME <name>] [OUTPUT_DIRECTORY <dir>])
#
# Builds one dictionary plug-in (a `tel` library) from one table: the table is turned into the plug-in's
# `tel_data` unit at build time by tel_datagen, which fails the build with "table:line: error: reason" for
# a faulty table, and compiled with the one plug-in source into a MODULE library.
#
#   TABLE             the table (UTF-8, tab-separated; see plugin/README.md); relative to the calling
#                     directory's source folder
#   OUTPUT_NAME       the file name without suffix; default <target>. No "lib" prefix is added, and the
#                     suffix is the platform's (.so, .dll, .dylib), so the program's scan finds it.
#   OUTPUT_DIRECTORY  where the library lands; default ${ZARN_PLUGIN_DIR} (bin/dll, which the program
#                     reads) when that is set, otherwise CMake's usual place for libraries. Test
#                     plug-ins go elsewhere so the shipped folder holds only shipped data. A
#                     sub-folder of ${ZARN_PLUGIN_DIR} is another data set (bin/dll/2020), shipped too.
#
# Only the six exports of tel_abi.h are visible: hidden visibility by default, and on ELF a version script.
# Inside this source tree the generator target `tel_datagen` (plugin/CMakeLists.txt) and the plug-in
# sources of plugin/ are used. An installed copy (find_package(ZarnTel)) points three variables at its
# own: ZARN_TEL_DATAGEN (the generator target), ZARN_TEL_ABI (the target carrying tel_abi.h) and
# ZARN_TEL_PLUGIN_SOURCE_DIR (tel.c, tel_data.h and the export lists).

include_guard(GLOBAL)

function(zarn_add_tel_plugin target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TABLE;OUTPUT_NAME;OUTPUT_DIRECTORY" "")
  set(plugin_src "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../plugin")
  set(datagen tel_datagen)
  set(abi zarn_tel_abi)
  if(ZARN_TEL_PLUGIN_SOURCE_DIR)
    set(plugin_src "${ZARN_TEL_PLUGIN_SOURCE_DIR}")
  endif()
  if(ZARN_TEL_DATAGEN)
    set(datagen "${ZARN_TEL_DATAGEN}")
  endif()
  if(ZARN_TEL_ABI)
    set(abi "${ZARN_TEL_ABI}")
  endif()
  cmake_path(NORMAL_PATH plugin_src)
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zarn_add_tel_plugin(${target}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TABLE)
    message(FATAL_ERROR "zarn_add_tel_plugin(${target}): TABLE <table.tsv> is required")
  endif()
  if(NOT TARGET ${datagen} OR NOT TARGET ${abi})
    message(FATAL_ERROR "zarn_add_tel_plugin(${target}): the targets ${datagen} and ${abi} are not defined; "
                        "call this after add_subdirectory(plugin) or find_package(ZarnTel)")
  endif()
  if(NOT arg_OUTPUT_NAME)
    set(arg_OUTPUT_NAME "${target}")
  endif()
  if(NOT arg_OUTPUT_DIRECTORY AND ZARN_PLUGIN_DIR)
    set(arg_OUTPUT_DIRECTORY "${ZARN_PLUGIN_DIR}")
  endif()

  cmake_path(ABSOLUTE_PATH arg_TABLE BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
  if(NOT EXISTS "${arg_TABLE}")
    message(FATAL_ERROR "zarn_add_tel_plugin(${target}): table ${arg_TABLE} does not exist")
  endif()

  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${target}_data/tel_data.c")
  cmake_path(GET arg_TABLE FILENAME table_name)
  add_custom_command(
    OUTPUT "${generated}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/${target}_data"
    COMMAND ${datagen} "${arg_TABLE}" "${generated}"
    DEPENDS "${arg_TABLE}" ${datagen}
    COMMENT "Generating the tel_data unit of ${target} from ${table_name}"
    VERBATIM)

  add_library(${target} MODULE "${plugin_src}/tel.c" "${generated}")
  if(WIN32)
    # The export list with plain names (see tel_abi.h).
    target_sources(${target} PRIVATE "${plugin_src}/tel.def")
    if(MINGW)
      # The undecorated names of tel.def stand for the stdcall functions; say so without a warning each.
      target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup)
    endif()
  endif()
  if(TARGET zarn_host_tools)
    add_dependencies(${target} zarn_host_tools)
  endif()
  target_include_directories(${target} PRIVATE "${plugin_src}")
  target_link_libraries(${target} PRIVATE ${abi})
  target_compile_definitions(${target} PRIVATE TEL_BUILDING_PLUGIN)
  if(arg_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY "${arg_OUTPUT_DIRECTORY}"
      RUNTIME_OUTPUT_DIRECTORY "${arg_OUTPUT_DIRECTORY}")
  endif()
  set_target_properties(${target} PROPERTIES
    ZARN_TEL_TABLE "${arg_TABLE}"
    PREFIX ""
    OUTPUT_NAME "${arg_OUTPUT_NAME}"
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # The shipped plug-in folder is the program's; tests check that nothing else lands there. A plug-in
  # built into a sub-folder of it (bin/dll/2020) belongs to another shipped data set: it is installed and
  # zipped into the same sub-folder, whose name the target keeps as ZARN_TEL_DATA_SET.
  if(ZARN_PLUGIN_DIR AND arg_OUTPUT_DIRECTORY STREQUAL ZARN_PLUGIN_DIR)
    set_property(GLOBAL APPEND PROPERTY ZARN_TEL_SHIPPED_PLUGINS ${target})
  elseif(ZARN_PLUGIN_DIR AND arg_OUTPUT_DIRECTORY)
    cmake_path(GET arg_OUTPUT_DIRECTORY PARENT_PATH parent)
    if(parent STREQUAL ZARN_PLUGIN_DIR)
      cmake_path(GET arg_OUTPUT_DIRECTORY FILENAME set_name)
      set_property(GLOBAL APPEND PROPERTY ZARN_TEL_SHIPPED_SET_PLUGINS ${target})
      set_target_properties(${target} PROPERTIES ZARN_TEL_DATA_SET "${set_name}")
    endif()
  endif()
  if(NOT WIN32 AND NOT APPLE)
    set(map "${plugin_src}/tel.map")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${map}")
  endif()
endfunction()
