# Names the site by its build: the SHA-256 of its files, the first 16 hex digits. It
# is written into the page (its script and WebAssembly asked for as NAME?v=BUILD) and
# into the service worker, whose cache is named by it and which checks each file it
# stores against its own SHA-256.
#
#   cmake -DSITE=DIR -DPAGE=web/page -DSTART=start_screen.js [-DNODE=node -DMINIFIER=acorn-optimizer.js] -P stamp_site.cmake
#
# SITE holds patedit.js, patedit.wasm and the icons already; index.html,
# manifest.webmanifest, sw.js and the page's scripts (scripts.cmake) are written from PAGE's. index.html takes in PAGE's
# layout.js and the picture of the starting screen (START, made by make_start_screen),
# both run before the program has arrived.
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
string(SHA256 build "${all}")
string(SUBSTRING ${build} 0 16 build)

file(READ ${PAGE}/index.html page)
file(READ ${PAGE}/layout.js layout)
file(READ ${START} start)
string(REPLACE "@BUILD@" ${build} page "${page}")
# Each script asked for ahead, as the first import of main.js would ask for it later.
set(preloads "")
foreach(name IN LISTS PATEDIT_PAGE_SCRIPTS)
  string(APPEND preloads "<link rel=\"modulepreload\" href=\"${name}?v=${build}\">\n")
endforeach()
string(REPLACE "@SCRIPTS@\n" "${preloads}" page "${page}")
string(REPLACE "@LAYOUT@" "${layout}" page "${page}")
string(REPLACE "@START@" "${start}" page "${page}")
file(WRITE ${SITE}/index.html.new "${page}")
file(RENAME ${SITE}/index.html.new ${SITE}/index.html)
# The scripts, each importing the others by their build's names; without their
# comments and spaces where emscripten's own minifier is given (MINIFIER, run by NODE):
# 15 KB with gzip instead of 26.
foreach(name IN LISTS PATEDIT_PAGE_SCRIPTS)
  file(READ ${PAGE}/${name} script)
  string(REPLACE "@BUILD@" ${build} script "${script}")
  file(WRITE ${SITE}/${name}.new "${script}")
  if(DEFINED MINIFIER AND DEFINED NODE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
                    ${NODE} ${MINIFIER} ${SITE}/${name}.new minifyWhitespace --exportES6
                    OUTPUT_FILE ${SITE}/${name}.min COMMAND_ERROR_IS_FATAL ANY)
    file(RENAME ${SITE}/${name}.min ${SITE}/${name}.new)
  endif()
  file(RENAME ${SITE}/${name}.new ${SITE}/${name})
endforeach()
file(COPY_FILE ${PAGE}/manifest.webmanifest ${SITE}/manifest.webmanifest ONLY_IF_DIFFERENT)

# The worker's list: the names exactly as the page asks for them.
set(files "{\n")
foreach(name index.html manifest.webmanifest icon-192.png icon-512.png patedit.js patedit.wasm
    ${PATEDIT_PAGE_SCRIPTS})
  file(SHA256 ${SITE}/${name} digest)
  set(asked ${name})
  if(name MATCHES "^patedit\\." OR name IN_LIST PATEDIT_PAGE_SCRIPTS)
    set(asked "${name}?v=${build}")
  endif()
  string(APPEND files "  '${asked}': '${digest}',\n")
endforeach()
string(APPEND files "}")
file(READ ${PAGE}/sw.js worker)
string(REPLACE "@BUILD@" ${build} worker "${worker}")
string(REPLACE "@FILES@" "${files}" worker "${worker}")
file(WRITE ${SITE}/sw.js.new "${worker}")
file(RENAME ${SITE}/sw.js.new ${SITE}/sw.js)
