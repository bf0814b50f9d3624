# The program in a real window under Xvfb, and without any display at all.
find_package(X11 REQUIRED)
add_executable(window_compare window_compare.cpp xdotool_keys.cpp indexed_png_read.cpp)
target_link_libraries(window_compare PRIVATE patedit_editor patedit_headless
  patedit_window_pictures)
add_executable(x_close x_close.cpp)
target_link_libraries(x_close PRIVATE X11::X11)
foreach(mode keys resize close close-at-file-name files layout-us layout-jp layout-fr layout-de)
  add_test(NAME window.${mode}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_test.sh ${mode}
      $<TARGET_FILE:patedit> $<TARGET_FILE:window_compare> $<TARGET_FILE:x_close>)
  set_tests_properties(window.${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endforeach()

# Thousands of keys typed as fast as xdotool goes while the window is resized,
# minimised, unfocused and made full screen, under openbox.
add_executable(window_stress window_stress.cpp xdotool_keys.cpp)
target_link_libraries(window_stress PRIVATE patedit_editor patedit_headless)
add_test(NAME window.stress
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_stress.sh
    $<TARGET_FILE:patedit> $<TARGET_FILE:window_compare> $<TARGET_FILE:window_stress>)
set_tests_properties(window.stress PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

# Closing the window while SDL's last wake-up message to it is still on its way.
add_executable(x_late_wakeup x_late_wakeup.cpp)
target_link_libraries(x_late_wakeup PRIVATE patedit_sdl_inside X11::X11 X11::Xtst)
add_test(NAME window.late-wakeup
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/on_xvfb.sh $<TARGET_FILE:x_late_wakeup>)
set_tests_properties(window.late-wakeup PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)

patedit_test(no_display_test SOURCES no_display_test.cpp LIBS patedit_platform)
target_compile_definitions(no_display_test PRIVATE PATEDIT_PROGRAM="$<TARGET_FILE:patedit>")
add_dependencies(no_display_test patedit)

# What the window does beside the editor: title, key card, screenshot, full screen
# without a window manager, compose sequences.
foreach(mode title key-card screenshot screenshot-fails fullscreen-bare compose)
  add_test(NAME window.desktop-${mode}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_desktop_test.sh ${mode}
      $<TARGET_FILE:patedit> $<TARGET_FILE:window_compare>)
  set_tests_properties(window.desktop-${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endforeach()
