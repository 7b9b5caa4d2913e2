# In a cross build the table generator still has to run on the build host: it is built from this same
# source tree by a native build of its own in host-tools/ of the build folder, and stands in for the
# target tel_datagen as an imported program. zarn_host_tools is the step that builds it; the plug-ins
# depend on it (see ZarnTelPlugin.cmake).
include_guard(GLOBAL)
include(ExternalProject)

set(host_dir "${CMAKE_BINARY_DIR}/host-tools")
set(host_args -DCMAKE_BUILD_TYPE=Release -DZARN_BUILD_GUI=OFF -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_BENCHMARKS=OFF)
# A compiler launcher (ccache) given to this build is handed on to the host build.
foreach(var CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER)
  if(${var})
    list(APPEND host_args "-D${var}=${${var}}")
  endif()
endforeach()
ExternalProject_Add(zarn_host_tools
  SOURCE_DIR "${PROJECT_SOURCE_DIR}"
  BINARY_DIR "${host_dir}"
  CMAKE_ARGS ${host_args}
  BUILD_COMMAND "${CMAKE_COMMAND}" --build "${host_dir}" --target tel_datagen
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS "${host_dir}/plugin/tel_datagen"
  EXCLUDE_FROM_ALL ON)
add_executable(tel_datagen IMPORTED GLOBAL)
set_target_properties(tel_datagen PROPERTIES IMPORTED_LOCATION "${host_dir}/plugin/tel_datagen")
