# The page in headless chromium: built with emscripten by scripts/web.sh, driven over
# the DevTools protocol, compared with the headless render. Skipped (77) when emcc or
# chromium is missing.
find_package(PNG REQUIRED)
find_program(PATEDIT_EMCC emcc)
find_program(PATEDIT_CHROMIUM NAMES chromium chromium-browser)
if(PATEDIT_EMCC AND PATEDIT_CHROMIUM)
  list(APPEND PATEDIT_EXTRAS "web tests: on")
else()
  list(APPEND PATEDIT_EXTRAS "web tests: skipped when run, missing emscripten or chromium")
endif()
add_executable(web_compare ${CMAKE_CURRENT_LIST_DIR}/web_compare.cpp)
target_link_libraries(web_compare PRIVATE patedit_editor patedit_headless PNG::PNG)

# The page's own PNG encoder, built for this machine and read back with libpng.
add_executable(png_stored_test ${CMAKE_CURRENT_LIST_DIR}/png_stored_test.cpp
  ${PROJECT_SOURCE_DIR}/web/png_encode.cpp)
target_link_libraries(png_stored_test PRIVATE patedit_platform PNG::PNG GTest::gtest
  GTest::gtest_main)
gtest_discover_tests(png_stored_test DISCOVERY_TIMEOUT 60)

set(PATEDIT_WEB_TEST_SITE ${CMAKE_BINARY_DIR}/web-site)
add_test(NAME web.build
  COMMAND ${CMAKE_COMMAND} -E env PATEDIT_WEB_INSTALL=0 PATEDIT_WEB_JOBS=4
    PATEDIT_WEB_SITE=${PATEDIT_WEB_TEST_SITE}
    bash ${CMAKE_CURRENT_LIST_DIR}/build_site.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(web.build PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
  FIXTURES_SETUP web_site)
foreach(mode keys layout files upload random idle browser-keys startup-failure offline additions
    tabs storage-full save-reload storage-faults storage-start)
  add_test(NAME web.${mode}
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/web_test.py ${mode}
      ${PATEDIT_WEB_TEST_SITE} $<TARGET_FILE:web_compare> $<TARGET_FILE:patedit-png>)
  set_tests_properties(web.${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
    FIXTURES_REQUIRED web_site ENVIRONMENT PATEDIT_SCRATCH=${CMAKE_CURRENT_BINARY_DIR}/scratch)
endforeach()
