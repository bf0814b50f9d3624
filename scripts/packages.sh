# Sourced by the set-up scripts: the Debian 12 packages each part needs.

# The program, to build and run: compiler, CMake, SDL2, libpng, Unifont.
program_packages=(g++ cmake make libsdl2-dev libpng-dev unifont)

# The tests, the window tests and the benchmarks, besides the program's.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev xvfb xdotool x11-apps
               x11-utils openbox desktop-file-utils appstream shared-mime-info
               libglib2.0-bin x11-xkb-utils xkb-data dbus-daemon ibus ibus-anthy)
# dbus-launch, which libdbus runs to start a session bus: window.edges.no-session-bus
# checks that the editor never lets it.
test_packages+=(dbus-x11)
# nss_wrapper: Anthy finds its home in the passwd entry, and the input-method test gives
# it the scratch home there.
test_packages+=(libnss-wrapper)

# The Debian package (scripts/deb.sh): CPack finds the libraries it depends on with
# dpkg-shlibdeps, which needs file; its test checks it with lintian.
deb_packages=(dpkg-dev file)
test_packages+=("${deb_packages[@]}" lintian)

# The hardening checks (scripts/hardening.sh), besides the tests': clang with its
# sanitizer and libFuzzer runtimes, and clang-tidy.
hardening_packages=(clang clang-tidy libclang-rt-14-dev)

# The web page (scripts/web.sh), and what its browser tests (tests/web/) add to the
# tests': emscripten, and Debian's chromium driven from Python.
web_packages=(emscripten nodejs g++ cmake make unifont python3)
test_packages+=(emscripten nodejs chromium python3-websocket)
# The page in a second engine (tests/web/firefox_test.py, over WebDriver BiDi), and the
# page's benchmark (bench/web/measure_web.py) there too.
test_packages+=(firefox-esr)
# npm, which installs the page's audit tools at pinned versions into the build folder
# (scripts/npm_tools.sh: axe-core for web.axe, Lighthouse for bench/web/lighthouse.py);
# a Node.js from elsewhere (NodeSource's) brings its own, and conflicts with Debian's.
command -v npm >/dev/null || test_packages+=(npm)
