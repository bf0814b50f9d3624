# The sources both builds compile, listed once: the desktop build makes a library of
# each list, the page's build (web/) one library of them all. Paths are absolute, so
# either build includes this file from wherever it stands.
set(patedit_platform_sources
  graphics.cpp text_layer.cpp console.cpp compose.cpp frame_diff.cpp key_table.cpp utf8.cpp
  palette.cpp colour_distance.cpp png_header.cpp path_walk.cpp preserving_write.cpp file_stamp.cpp
  kept_file.cpp base64.cpp
  pointer_tool.cpp font/font.cpp)
list(TRANSFORM patedit_platform_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/platform/)
set(patedit_headless_sources ${CMAKE_CURRENT_LIST_DIR}/platform/headless.cpp)
set(patedit_editor_sources
  main_loop.cpp painting.cpp commands.cpp save_load.cpp pattern_file.cpp pattern_link.cpp
  history.cpp transforms.cpp tools.cpp pattern_picture.cpp additions.cpp tool_keys.cpp
  pointer.cpp kept_pattern.cpp kept_work.cpp)
list(TRANSFORM patedit_editor_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/editor/)
# tools/export/, which the page uses too: the export, reading and writing a whole file, the
# import of pictures, the C source and the build-time icon makers' drawing.
set(patedit_export_sources png_export.cpp tool_io.cpp pattern_import.cpp c_source.cpp
  icon_maker.cpp)
list(TRANSFORM patedit_export_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/tools/export/)
