# Names the site by its build: the SHA-256 of its files, the first 16 hex digits. It
# is written into the page (its script and WebAssembly asked for as NAME?v=BUILD) and
# into the service worker, whose cache is named by it and which checks each file it
# stores against its own SHA-256.
#
#   cmake -DSITE=DIR -DPAGE=web/page -DSTART=start_screen.js [-DNODE=node -DTERSER=terser.js] -P stamp_site.cmake
#
# SITE holds patedit.js, patedit.wasm and the icons already; index.html,
# manifest.webmanifest, sw.js and scripts.js (the page's scripts, scripts.cmake) are written
# from PAGE's. index.html takes in PAGE's
# layout.js and the picture of the starting screen (START, made by make_start_screen),
# both run before the program has arrived. Where NODE and TERSER (the terser.js of
# Debian's emscripten) are given, index.html, scripts.js and sw.js are written minified
# (minify.js, beside this file).
# The @NAME@ marks are replaced as text, never read as variables.
cmake_policy(SET CMP0053 NEW)
cmake_policy(SET CMP0057 NEW)
foreach(var SITE PAGE START)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "stamp_site.cmake needs -D${var}=...")
  endif()
endforeach()
set(built patedit.js patedit.wasm icon-192.png icon-512.png)
include(${PAGE}/scripts.cmake)
set(sources index.html layout.js manifest.webmanifest sw.js ${PATEDIT_PAGE_SCRIPTS})

set(all "")
foreach(name IN LISTS built)
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND all "${name} ${digest}\n")
endforeach()
foreach(name IN LISTS sources)
  file(SHA256 ${PAGE}/${name} digest)
  string(APPEND all "${name} ${digest}\n")
endforeach()
file(SHA256 ${START} digest)
string(APPEND all "start ${digest}\n")
set(minifying OFF)
if(DEFINED NODE AND DEFINED TERSER)
  set(minifying ON)
  set(minify ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${NODE}
      ${CMAKE_CURRENT_LIST_DIR}/minify.js ${TERSER})
  # The minified bytes are those of this minifier and that terser.
  file(SHA256 ${CMAKE_CURRENT_LIST_DIR}/minify.js digest)
  string(APPEND all "minify.js ${digest}\n")
  file(SHA256 ${TERSER} digest)
  string(APPEND all "terser.js ${digest}\n")
endif()
string(APPEND all "minified ${minifying}\n")
string(SHA256 build "${all}")
string(SUBSTRING ${build} 0 16 build)

file(READ ${PAGE}/index.html page)
file(READ ${PAGE}/layout.js layout)
file(READ ${START} start)
string(REPLACE "@BUILD@" ${build} page "${page}")

string(REPLACE "@LAYOUT@" "${layout}" page "${page}")
string(REPLACE "@START@" "${start}" page "${page}")
file(WRITE ${SITE}/index.html.new "${page}")
if(minifying)
  execute_process(COMMAND ${minify} page ${SITE}/index.html.new ${SITE}/index.html.new
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
file(RENAME ${SITE}/index.html.new ${SITE}/index.html)
# The scripts as one module, scripts.js: each in the order of scripts.cmake, after
# all it imports, with its imports dropped and its exports plain names of the one
# module; minified where NODE and TERSER are given.
set(bundle "")
set(seen "")
foreach(name IN LISTS PATEDIT_PAGE_SCRIPTS)
  file(READ ${PAGE}/${name} script)
  string(REGEX MATCHALL "\nimport [^\n]*from '\\./[a-z_]+\\.js" imports "${script}")
  string(REGEX MATCHALL "\nimport '\\./[a-z_]+\\.js" plain "${script}")
  foreach(line IN LISTS imports plain)
    string(REGEX REPLACE ".*'\\./" "" imported "${line}")
    if(NOT imported IN_LIST seen)
      message(FATAL_ERROR "${name} imports ${imported}, which scripts.cmake does not put before it")
    endif()
  endforeach()
  string(REGEX REPLACE "\nimport [^\n]*" "" script "${script}")
  string(REPLACE "\nexport const " "\nconst " script "${script}")
  string(APPEND bundle "${script}\n")
  list(APPEND seen ${name})
endforeach()
string(REPLACE "@BUILD@" ${build} bundle "${bundle}")
file(WRITE ${SITE}/scripts.js.new "${bundle}")
if(minifying)
  execute_process(COMMAND ${minify} module ${SITE}/scripts.js.new ${SITE}/scripts.js.new
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
file(RENAME ${SITE}/scripts.js.new ${SITE}/scripts.js)
file(COPY_FILE ${PAGE}/manifest.webmanifest ${SITE}/manifest.webmanifest ONLY_IF_DIFFERENT)

# The worker's list: the names exactly as the page asks for them.
set(files "{\n")
foreach(name index.html manifest.webmanifest icon-192.png icon-512.png patedit.js patedit.wasm
    scripts.js)
  file(SHA256 ${SITE}/${name} digest)
  set(asked ${name})
  if(name MATCHES "^(patedit|scripts)\\.")
    set(asked "${name}?v=${build}")
  endif()
  string(APPEND files "  '${asked}': '${digest}',\n")
endforeach()
string(APPEND files "}")
file(READ ${PAGE}/sw.js worker)
string(REPLACE "@BUILD@" ${build} worker "${worker}")
string(REPLACE "@FILES@" "${files}" worker "${worker}")
file(WRITE ${SITE}/sw.js.new "${worker}")
if(minifying)
  # The worker's names are its own: nothing else runs in its scope.
  execute_process(COMMAND ${minify} script ${SITE}/sw.js.new ${SITE}/sw.js.new --toplevel
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
file(RENAME ${SITE}/sw.js.new ${SITE}/sw.js)
