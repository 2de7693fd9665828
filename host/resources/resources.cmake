# The executable's Windows resources (quenloft.rc): version block, icon group, manifest.
enable_language(RC)

set(_res_dir "${CMAKE_CURRENT_LIST_DIR}")
set(_res_icon "${_res_dir}/../icons/icon.ico")
set(_res_manifest "${_res_dir}/quenloft.manifest")
cmake_path(NORMAL_PATH _res_icon)
set(_res_gen "${CMAKE_CURRENT_BINARY_DIR}/resources")
file(CONFIGURE OUTPUT "${_res_gen}/quenloft_resources.h" CONTENT [[
#pragma once
// Written by host/resources/resources.cmake.
#define QUENLOFT_VERSION_MAJOR @PROJECT_VERSION_MAJOR@
#define QUENLOFT_VERSION_MINOR @PROJECT_VERSION_MINOR@
#define QUENLOFT_VERSION_PATCH @PROJECT_VERSION_PATCH@
#define QUENLOFT_VERSION_TEXT "@PROJECT_VERSION_MAJOR@.@PROJECT_VERSION_MINOR@.@PROJECT_VERSION_PATCH@"
#define QUENLOFT_ICON_FILE "@_res_icon@"
#define QUENLOFT_MANIFEST_FILE "@_res_manifest@"
]] @ONLY)

target_sources(quenloft PRIVATE "${_res_dir}/quenloft.rc")
set_source_files_properties("${_res_dir}/quenloft.rc" PROPERTIES
  INCLUDE_DIRECTORIES "${_res_gen}"
  OBJECT_DEPENDS "${_res_icon};${_res_manifest};${_res_gen}/quenloft_resources.h")
