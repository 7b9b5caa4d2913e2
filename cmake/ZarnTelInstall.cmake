# What `cmake --install` (and the Debian package) puts where, following GNUInstallDirs:
#
#   <libdir>/zarn_tel/zarn_tel, zarn_tel_cli   the programs, with their plug-ins in dll/ beside them
#   <libdir>/zarn_tel/zarn_tel_reader          the plug-in reader the programs start (no link in <bindir>)
#   <libdir>/zarn_tel/dll/tel_*.so             (the programs read `dll` beside their own file)
#   <libdir>/zarn_tel/dll/2020/tel_2020.so     another data set, chosen in the programs
#   <bindir>/zarn_tel, zarn_tel_cli            relative symbolic links to the programs
#   <mandir>/man1, <datadir>/applications, icons/hicolor, metainfo, doc/zarn-tel
#
# and, as the component "dev" (the package zarn-tel-dev), the kit for building plug-ins elsewhere:
#
#   <includedir>/zarn_tel/tel_abi.h
#   <libexecdir>/zarn_tel/tel_datagen          the table generator
#   <datadir>/zarn_tel/plugin/                 tel.c, tel_data.h and the export lists
#   <libdir>/cmake/ZarnTel/                    find_package(ZarnTel): targets, zarn_add_tel_plugin
include(CMakePackageConfigHelpers)

set(ZARN_APP_ID "org.example.zarnnorvane.ZarnTel")
set(ZARN_INSTALL_PROGRAM_DIR "${CMAKE_INSTALL_LIBDIR}/zarn_tel")
set(ZARN_INSTALL_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/ZarnTel")
set(ZARN_INSTALL_KIT_SOURCE_DIR "${CMAKE_INSTALL_DATADIR}/zarn_tel/plugin")
set(ZARN_PACKAGE_DIR "${PROJECT_SOURCE_DIR}/packaging")

# --- the programs and their plug-ins -------------------------------------------------------------------
set(programs zarn_tel_cli)
if(TARGET zarn_tel)
  list(APPEND programs zarn_tel)
endif()
install(TARGETS ${programs} RUNTIME DESTINATION "${ZARN_INSTALL_PROGRAM_DIR}" COMPONENT runtime)
# The programs look for the reader in their own folder only.
install(TARGETS zarn_tel_reader RUNTIME DESTINATION "${ZARN_INSTALL_PROGRAM_DIR}" COMPONENT runtime)
get_property(shipped_plugins GLOBAL PROPERTY ZARN_TEL_SHIPPED_PLUGINS)
install(TARGETS ${shipped_plugins} LIBRARY DESTINATION "${ZARN_INSTALL_PROGRAM_DIR}/dll" COMPONENT runtime)
# The other shipped data sets, each in its sub-folder of dll (dll/2020).
get_property(shipped_set_plugins GLOBAL PROPERTY ZARN_TEL_SHIPPED_SET_PLUGINS)
foreach(plugin IN LISTS shipped_set_plugins)
  get_target_property(set_name ${plugin} ZARN_TEL_DATA_SET)
  install(TARGETS ${plugin} LIBRARY DESTINATION "${ZARN_INSTALL_PROGRAM_DIR}/dll/${set_name}" COMPONENT runtime)
endforeach()

# The links are relative, so the tree still works wherever it is unpacked (a package's staging folder,
# DESTDIR, --prefix at install time). The programs resolve their own file through /proc/self/exe, which
# names the target of the link, and find dll/ there.
file(RELATIVE_PATH link_target "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${ZARN_INSTALL_PROGRAM_DIR}")
foreach(program IN LISTS programs)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    message(STATUS \"Installing: \${link} -> ${link_target}/${program}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${link_target}/${program}\" \"\${link}\" SYMBOLIC)
  " COMPONENT runtime)
endforeach()

# --- documents: manual pages (compressed, as Debian keeps them), copyright, changelog -------------------
find_program(ZARN_GZIP gzip REQUIRED)
set(doc_build_dir "${CMAKE_BINARY_DIR}/packaging")
function(zarn_gzip source output)
  # The shell's redirection writes the file, so its folder must exist first: Ninja makes an output's folder
  # itself, Make does not.
  get_filename_component(folder "${output}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  add_custom_command(OUTPUT "${output}"
    COMMAND "${ZARN_GZIP}" -9 -n -c "${source}" > "${output}"
    DEPENDS "${source}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY ZARN_GZIPPED "${output}")
endfunction()

set(man_pages zarn_tel_cli.1)
if(TARGET zarn_tel)
  list(APPEND man_pages zarn_tel.1)
endif()
foreach(page IN LISTS man_pages)
  zarn_gzip("${PROJECT_SOURCE_DIR}/docs/man/${page}" "${doc_build_dir}/${page}.gz")
  install(FILES "${doc_build_dir}/${page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT runtime)
endforeach()

foreach(package zarn-tel zarn-tel-dev)
  if(package STREQUAL "zarn-tel")
    set(component runtime)
  else()
    set(component dev)
  endif()
  zarn_gzip("${ZARN_PACKAGE_DIR}/changelog" "${doc_build_dir}/${package}/changelog.Debian.gz")
  install(FILES "${ZARN_PACKAGE_DIR}/copyright" "${doc_build_dir}/${package}/changelog.Debian.gz"
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}" COMPONENT ${component})
endforeach()
get_property(gzipped GLOBAL PROPERTY ZARN_GZIPPED)
add_custom_target(zarn_documents ALL DEPENDS ${gzipped})

# --- desktop integration --------------------------------------------------------------------------------
if(TARGET zarn_tel)
  install(FILES "${ZARN_PACKAGE_DIR}/${ZARN_APP_ID}.desktop"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT runtime)
  install(FILES "${ZARN_PACKAGE_DIR}/${ZARN_APP_ID}.metainfo.xml"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT runtime)
  install(FILES "${ZARN_PACKAGE_DIR}/icons/${ZARN_APP_ID}.svg"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps" COMPONENT runtime)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES "${ZARN_PACKAGE_DIR}/icons/${size}/${ZARN_APP_ID}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" COMPONENT runtime)
  endforeach()
endif()

# --- the plug-in kit ------------------------------------------------------------------------------------
install(FILES "${PROJECT_SOURCE_DIR}/plugin/tel_abi.h"
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/zarn_tel" COMPONENT dev)
install(FILES
          "${PROJECT_SOURCE_DIR}/plugin/tel.c"
          "${PROJECT_SOURCE_DIR}/plugin/tel_data.h"
          "${PROJECT_SOURCE_DIR}/plugin/tel.map"
          "${PROJECT_SOURCE_DIR}/plugin/tel.def"
        DESTINATION "${ZARN_INSTALL_KIT_SOURCE_DIR}" COMPONENT dev)
install(TARGETS tel_datagen EXPORT ZarnTelTargets
        RUNTIME DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/zarn_tel" COMPONENT dev)
install(TARGETS zarn_tel_abi EXPORT ZarnTelTargets COMPONENT dev)
install(EXPORT ZarnTelTargets NAMESPACE ZarnTel:: DESTINATION "${ZARN_INSTALL_CMAKE_DIR}" COMPONENT dev)

configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/ZarnTelConfig.cmake.in"
  "${CMAKE_BINARY_DIR}/ZarnTelConfig.cmake"
  INSTALL_DESTINATION "${ZARN_INSTALL_CMAKE_DIR}"
  PATH_VARS ZARN_INSTALL_KIT_SOURCE_DIR ZARN_INSTALL_PROGRAM_DIR)
# 0.x: a minor version may change the kit, so only the same major and minor version answers.
write_basic_package_version_file("${CMAKE_BINARY_DIR}/ZarnTelConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMinorVersion)
install(FILES
          "${CMAKE_BINARY_DIR}/ZarnTelConfig.cmake"
          "${CMAKE_BINARY_DIR}/ZarnTelConfigVersion.cmake"
          "${PROJECT_SOURCE_DIR}/cmake/ZarnTelPlugin.cmake"
        DESTINATION "${ZARN_INSTALL_CMAKE_DIR}" COMPONENT dev)
