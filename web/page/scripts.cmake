# The page's scripts, each an ES module importing what it uses, in an order where each
# comes after all it imports (stamp_site.cmake checks it), main.js last: it hands the
# others to emscripten's runtime and then loads patedit.js. The build serves them as one
# module, scripts.js, as a bundler would: one request instead of thirteen, which cost a
# first visit 40 ms in Firefox and a second visit through the service worker as much.
set(PATEDIT_PAGE_SCRIPTS c_calls.js storage.js formats.js file_status.js page.js keypad.js
    name_field.js spoken.js tiles.js pointer.js focus.js offline.js main.js)
