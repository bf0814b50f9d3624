# The program in a real window under Xvfb, and without any display at all.
find_package(X11 REQUIRED)
add_executable(window_compare window_compare.cpp)
target_link_libraries(window_compare PRIVATE patedit_editor patedit_headless)
add_executable(x_close x_close.cpp)
target_link_libraries(x_close PRIVATE X11::X11)
foreach(mode keys resize close close-at-file-name)
  add_test(NAME window.${mode}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_test.sh ${mode}
      $<TARGET_FILE:patedit> $<TARGET_FILE:window_compare> $<TARGET_FILE:x_close>)
  set_tests_properties(window.${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endforeach()

patedit_test(no_display_test SOURCES no_display_test.cpp LIBS patedit_platform)
target_compile_definitions(no_display_test PRIVATE PATEDIT_PROGRAM="$<TARGET_FILE:patedit>")
add_dependencies(no_display_test patedit)
