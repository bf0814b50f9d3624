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

# The server scripts/web.sh runs, on its own: the type of .wasm, a quiet Ctrl+C.
add_test(NAME web.serve
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/serve_test.py ${PROJECT_SOURCE_DIR}/web/serve.py)
set_tests_properties(web.serve PROPERTIES TIMEOUT 60
  ENVIRONMENT PATEDIT_SCRATCH=${CMAKE_CURRENT_BINARY_DIR}/scratch)

set(PATEDIT_WEB_TEST_SITE ${CMAKE_BINARY_DIR}/web-site)
add_test(NAME web.build
  COMMAND ${CMAKE_COMMAND} -E env PATEDIT_WEB_INSTALL=0 PATEDIT_WEB_JOBS=4
    PATEDIT_WEB_SITE=${PATEDIT_WEB_TEST_SITE}
    bash ${CMAKE_CURRENT_LIST_DIR}/build_site.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(web.build PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
  FIXTURES_SETUP web_site)
# Each script's modes; devices_test.py: phones and touch, pixel ratios, keyboard
# focus, screen readers, input methods.
set(PATEDIT_WEB_MODES_web_test keys start layout files upload random idle browser-keys
    startup-failure formats offline additions drawing tiles-panel keypad tabs storage-full
    save-reload storage-faults storage-start start-race many-files minified)
set(PATEDIT_WEB_MODES_devices_test phone ratio focus access ime)
# edges_test.py: a stalled network, links opened later, names refused, damaged pictures,
# the PNG download's sizes, the accessibility audit.
set(PATEDIT_WEB_MODES_edges_test stalled links names png-sizes axe)
# axe-core from the npm registry at its pinned version, into the build folder, for the
# accessibility audit (edges_test.py axe); skipped without npm.
set(PATEDIT_NPM_TOOLS ${CMAKE_BINARY_DIR}/npm-tools)
add_test(NAME web.axe-core
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/npm_tools.sh ${PATEDIT_NPM_TOOLS} axe-core)
set_tests_properties(web.axe-core PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
  FIXTURES_SETUP web_axe)
# kept_test.py: a tab closed with unsaved work, and Ctrl+R or the button on the next visit.
set(PATEDIT_WEB_MODES_kept_test kept)
foreach(script web_test devices_test edges_test kept_test)
  foreach(mode ${PATEDIT_WEB_MODES_${script}})
    add_test(NAME web.${mode}
      COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/${script}.py ${mode}
        ${PATEDIT_WEB_TEST_SITE} $<TARGET_FILE:web_compare> $<TARGET_FILE:patedit-png>)
    set_tests_properties(web.${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
      FIXTURES_REQUIRED web_site ENVIRONMENT
        "PATEDIT_SCRATCH=${CMAKE_CURRENT_BINARY_DIR}/scratch;PATEDIT_NPM_TOOLS=${PATEDIT_NPM_TOOLS}")
  endforeach()
endforeach()
set_tests_properties(web.axe PROPERTIES FIXTURES_REQUIRED "web_site;web_axe")

# The page in Firefox, over WebDriver BiDi; skipped without firefox-esr.
add_test(NAME web.firefox
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/firefox_test.py ${PATEDIT_WEB_TEST_SITE}
    $<TARGET_FILE:web_compare>)
set_tests_properties(web.firefox PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
  FIXTURES_REQUIRED web_site ENVIRONMENT PATEDIT_SCRATCH=${CMAKE_CURRENT_BINARY_DIR}/scratch)

# The browsers leave nothing running and nothing outside their folders, with DISPLAY
# set and no session bus (as over ssh -X); skipped without Xvfb or a browser.
add_test(NAME web.leftovers COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/leftovers_test.py)
set_tests_properties(web.leftovers PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
  ENVIRONMENT PATEDIT_SCRATCH=${CMAKE_CURRENT_BINARY_DIR}/scratch)

# The words the page's live region says for the text layer, built for this machine.
patedit_test(spoken_status_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/spoken_status_test.cpp
  ${PROJECT_SOURCE_DIR}/web/spoken_status.cpp ${CMAKE_CURRENT_SOURCE_DIR}/editor_fixture.cpp
  LIBS patedit_editor patedit_headless)
target_include_directories(spoken_status_test PRIVATE ${PROJECT_SOURCE_DIR}/web
  ${CMAKE_CURRENT_SOURCE_DIR})
