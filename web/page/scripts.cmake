# The page's scripts, each an ES module, main.js the one index.html loads (it imports
# the rest and then loads patedit.js). Served beside index.html as NAME?v=BUILD.
set(PATEDIT_PAGE_SCRIPTS main.js c_calls.js storage.js formats.js page.js file_status.js
    keypad.js name_field.js spoken.js tiles.js pointer.js focus.js offline.js)
