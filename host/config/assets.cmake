# The embedded asset table: assetgen (built in the native tree, at
# ${QUENLOFT_HOST_TOOLS_DIR}/assetgen/assetgen) turns every file of the front-end folder into
# a row of generated C++ source, compiled into quenloft_host. Adding, changing or removing
# any file there regenerates it.
if(NOT QUENLOFT_HOST_TOOLS_DIR)
  message(FATAL_ERROR "QUENLOFT_HOST_TOOLS_DIR must name the native tree's tools folder (see CMakePresets.json)")
endif()

set(_assetgen "${QUENLOFT_HOST_TOOLS_DIR}/assetgen/assetgen")
set(_asset_folder "${PROJECT_SOURCE_DIR}/src")
set(_asset_table "${CMAKE_CURRENT_BINARY_DIR}/generated/embedded_asset_table.cpp")
file(GLOB_RECURSE _asset_files CONFIGURE_DEPENDS "${_asset_folder}/*")

add_custom_command(OUTPUT "${_asset_table}"
  COMMAND "${_assetgen}" "${_asset_folder}" "${_asset_table}" quenloft::embedded_asset_table
  DEPENDS "${_assetgen}" ${_asset_files}
  COMMENT "Embedding the files of ${_asset_folder}"
  VERBATIM)
target_sources(quenloft_host PRIVATE "${_asset_table}")
