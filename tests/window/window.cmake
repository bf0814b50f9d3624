# The program in a real window under Xvfb: the X harness. The window
# tests come on when Xlib and the X tools they drive are found; the configure output
# names what is missing.

# patedit_missing_tools(OUT TOOL:PACKAGE...): "TOOL (PACKAGE)" for each tool not on PATH.
function(patedit_missing_tools out)
  set(missing)
  foreach(entry IN LISTS ARGN)
    string(REPLACE ":" ";" pair "${entry}")
    list(GET pair 0 tool)
    list(GET pair 1 package)
    find_program(PATEDIT_TOOL_${tool} ${tool})
    if(NOT PATEDIT_TOOL_${tool})
      list(APPEND missing "${tool} (${package})")
    endif()
  endforeach()
  set(${out} ${missing} PARENT_SCOPE)
endfunction()

# "NAME: on" or "NAME: off, missing ..." for the summary.
function(patedit_extra name)
  if(ARGN)
    string(REPLACE ";" ", " missing "${ARGN}")
    list(APPEND PATEDIT_EXTRAS "${name}: off, missing ${missing}")
  else()
    list(APPEND PATEDIT_EXTRAS "${name}: on")
  endif()
  set(PATEDIT_EXTRAS ${PATEDIT_EXTRAS} PARENT_SCOPE)
endfunction()

find_package(X11 QUIET)
set(xlib_missing)
if(NOT X11_FOUND)
  set(xlib_missing "Xlib (libx11-dev)")
endif()
patedit_missing_tools(xvfb_missing Xvfb:xvfb)
patedit_missing_tools(window_missing xdotool:xdotool xwd:x11-apps)
patedit_missing_tools(stress_missing openbox:openbox xprop:x11-utils xlogo:x11-apps)
patedit_missing_tools(layout_missing setxkbmap:x11-xkb-utils)
set(xtst_missing)
if(NOT X11_Xtst_FOUND)
  set(xtst_missing "libXtst (libxtst-dev)")
endif()

set(window_missing ${xlib_missing} ${xvfb_missing} ${window_missing})
patedit_extra("window tests" ${window_missing})
patedit_extra("window layout tests" ${window_missing} ${layout_missing})
patedit_extra("window stress test" ${window_missing} ${stress_missing})
patedit_missing_tools(tiles_missing openbox:openbox xprop:x11-utils)
patedit_extra("window tiles tests" ${window_missing} ${tiles_missing})
patedit_extra("window late wake-up test" ${xlib_missing} ${xvfb_missing} ${xtst_missing})

if(X11_FOUND)
  add_executable(x_keys_down ${CMAKE_CURRENT_LIST_DIR}/x_keys_down.cpp)
  target_link_libraries(x_keys_down PRIVATE X11::X11)
  # Every test on an X screen: its scratch directories in the build tree (tests/xvfb.sh),
  # and the check that it leaves no key held down.
  set(xvfb_environment
    PATEDIT_SCRATCH=${CMAKE_CURRENT_BINARY_DIR}/scratch
    PATEDIT_X_KEYS_DOWN=$<TARGET_FILE:x_keys_down>)
endif()

if(NOT window_missing)
  add_executable(window_compare ${CMAKE_CURRENT_LIST_DIR}/window_compare.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xdotool_keys.cpp ${CMAKE_CURRENT_SOURCE_DIR}/indexed_png_read.cpp)
  target_include_directories(window_compare PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(window_compare PRIVATE patedit_editor patedit_headless patedit_screen_file
    patedit_window_pictures)
  add_executable(x_close ${CMAKE_CURRENT_LIST_DIR}/x_close.cpp)
  target_link_libraries(x_close PRIVATE X11::X11)
  set(modes keys resize close close-at-file-name files additions drawing tiles)
  # The number row under other keyboard layouts, set with setxkbmap.
  if(NOT layout_missing)
    list(APPEND modes layout-us layout-jp layout-fr layout-de)
  endif()
  foreach(mode IN LISTS modes)
    add_test(NAME window.${mode}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_test.sh ${mode}
        $<TARGET_FILE:patedit> $<TARGET_FILE:window_compare> $<TARGET_FILE:x_close>)
    set_tests_properties(window.${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
      ENVIRONMENT "${xvfb_environment}")
  endforeach()

  # Unsaved work kept on every way out and brought back by Ctrl+R; a deep path at start.
  foreach(mode esc close sigterm sighup sigint sigint-asked sigterm-sdl-unhandled x-ends x-ends-bus
      x-ends-tiles deep-path)
    add_test(NAME window.kept-${mode}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_kept_test.sh ${mode}
        $<TARGET_FILE:patedit> $<TARGET_FILE:window_compare> $<TARGET_FILE:x_close>)
    set_tests_properties(window.kept-${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
      ENVIRONMENT "${xvfb_environment}")
  endforeach()

  # A size the window cannot draw at, and a desktop without a session bus.
  foreach(mode huge memory-limit no-session-bus)
    add_test(NAME window.edges.${mode}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_edges.sh ${mode}
        $<TARGET_FILE:patedit> $<TARGET_FILE:window_compare>)
    set_tests_properties(window.edges.${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
      ENVIRONMENT "${xvfb_environment}")
  endforeach()

  # What the window does beside the editor: title, key card, screenshot, full screen
  # without a window manager, and (with setxkbmap) compose sequences.
  patedit_missing_tools(desktop_missing xprop:x11-utils)
  if(NOT desktop_missing)
    add_executable(x_window_icon ${CMAKE_CURRENT_LIST_DIR}/x_window_icon.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/indexed_png_read.cpp)
    target_include_directories(x_window_icon PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(x_window_icon PRIVATE X11::X11 patedit_png)
    set(desktop_modes title title-start key-card screenshot screenshot-fails pattern-picture fullscreen-bare icon palette palette-short ibus)
    if(NOT layout_missing)
      list(APPEND desktop_modes compose)
    endif()
    foreach(mode IN LISTS desktop_modes)
      add_test(NAME window.desktop-${mode}
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_desktop_test.sh ${mode}
          $<TARGET_FILE:patedit> $<TARGET_FILE:window_compare>
          $<TARGET_FILE:x_window_icon> $<TARGET_FILE:patedit-png> ${PROJECT_SOURCE_DIR}/data/icon.pat)
      set_tests_properties(window.desktop-${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
        ENVIRONMENT "${xvfb_environment}")
    endforeach()
    # SDL waits only a short while for the input method's answer to each key over D-Bus
    # and then hands the key on uncomposed; beside a full parallel run that wait runs out
    # now and then, so the input-method test runs on its own.
    set_tests_properties(window.desktop-ibus PROPERTIES RUN_SERIAL TRUE)
  endif()

  # The tiles window beside the editor's on a 1600 x 1000 screen, with openbox and
  # without a window manager, over the full-screen editor's, clicks on it, and the keys
  # typed as it opens and closes.
  patedit_missing_tools(tiles_missing openbox:openbox xprop:x11-utils)
  if(NOT tiles_missing)
    foreach(mode beside-wm beside-bare fullscreen-wm modifiers)
      add_test(NAME window.tiles-${mode}
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_tiles_test.sh ${mode}
          $<TARGET_FILE:patedit> $<TARGET_FILE:window_compare>)
      set_tests_properties(window.tiles-${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
        ENVIRONMENT "${xvfb_environment}")
    endforeach()
  endif()

  # Thousands of keys typed as fast as xdotool goes while the window is resized,
  # minimised, unfocused and made full screen, under openbox.
  if(NOT stress_missing)
    add_executable(window_stress ${CMAKE_CURRENT_LIST_DIR}/window_stress.cpp
      ${CMAKE_CURRENT_LIST_DIR}/xdotool_keys.cpp)
    target_link_libraries(window_stress PRIVATE patedit_editor patedit_headless)
    add_test(NAME window.stress
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_stress.sh
        $<TARGET_FILE:patedit> $<TARGET_FILE:window_compare> $<TARGET_FILE:window_stress>)
    set_tests_properties(window.stress PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
      ENVIRONMENT "${xvfb_environment}")
  endif()
endif()

# Closing the window while SDL's last wake-up message to it is still on its way.
if(NOT xlib_missing AND NOT xvfb_missing AND NOT xtst_missing)
  add_executable(x_late_wakeup ${CMAKE_CURRENT_LIST_DIR}/x_late_wakeup.cpp)
  target_link_libraries(x_late_wakeup PRIVATE patedit_sdl_inside X11::X11 X11::Xtst)
  add_test(NAME window.late-wakeup
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/on_xvfb.sh $<TARGET_FILE:x_late_wakeup>)
  set_tests_properties(window.late-wakeup PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60
    ENVIRONMENT "${xvfb_environment}")
endif()
