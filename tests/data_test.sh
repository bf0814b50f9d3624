#!/usr/bin/env bash
# The files that make patedit a desktop program, checked as the desktop reads them.
#
#   data_test.sh install CMAKE BUILD_DIR   cmake --install into a scratch prefix puts
#                                          every file where the desktop looks for it
#   data_test.sh deb CMAKE CPACK BUILD_DIR VERSION   the Debian package is
#                                          patedit_VERSION_ARCH.deb, lintian finds no
#                                          error in it, it depends on the libraries and
#                                          holds the files cmake --install puts in
#   data_test.sh mime SOURCE_DIR           the pattern type goes by content: *.pat that
#                                          starts with the number 16 is ours, GIMP's stay
#   data_test.sh metainfo SOURCE_DIR       appstreamcli validates the AppStream file
# Exits with 77 (skipped) when the tool a check needs is not installed. Its scratch
# directory is under $PATEDIT_SCRATCH (set by CTest) or $TMPDIR.
set -u
mode=$1
fail() {
  echo "FAIL ($mode): $*"
  exit 1
}
skip_without() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
  done
}
scratch() {
  local root=${PATEDIT_SCRATCH:-${TMPDIR:-/tmp}}
  mkdir -p "$root" || exit 1
  work=$(mktemp -d "$root/data-$mode.XXXXXX") || exit 1
  trap 'rm -rf "$work"' EXIT
}

# The width and height a PNG's header gives, "W H".
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8}'; }

case "$mode" in
  install)
    cmake=$2 build=$3
    scratch
    "$cmake" --install "$build" --prefix "$work/usr" >"$work/install.log" 2>&1 ||
      { cat "$work/install.log"; fail "cmake --install failed"; }
    share=$work/usr/share
    for f in bin/patedit bin/patedit-png share/applications/patedit.desktop \
        share/mime/packages/patedit.xml share/metainfo/org.patedit.patedit.metainfo.xml \
        share/man/man1/patedit.1.gz share/man/man1/patedit-png.1.gz \
        share/doc/patedit/copyright share/doc/patedit/changelog.gz; do
      [ -s "$work/usr/$f" ] || fail "$f is not installed"
    done
    for page in patedit patedit-png; do
      gzip -dc "$share/man/man1/$page.1.gz" | grep -q "^\.TH $(echo "$page" | tr a-z A-Z) 1" ||
        fail "$page.1.gz is not its man page"
    done
    for size in 16 32 48 64 128 256; do
      icon=$share/icons/hicolor/${size}x${size}/apps/patedit.png
      [ -s "$icon" ] || fail "no ${size} px icon"
      [ "$(png_size "$icon")" = "$size $size" ] || fail "the ${size} px icon is $(png_size "$icon")"
    done
    grep -qx 'Exec=patedit %f' "$share/applications/patedit.desktop" || fail "Exec takes no file"
    grep -qx 'MimeType=application/x-patedit-pattern;' "$share/applications/patedit.desktop" ||
      fail "the desktop entry names no MIME type"
    if command -v update-mime-database >/dev/null; then
      [ -s "$share/mime/application/x-patedit-pattern.xml" ] ||
        fail "the install did not update the MIME database of its prefix"
    fi
    if command -v update-desktop-database >/dev/null; then
      grep -qx 'application/x-patedit-pattern=patedit.desktop;\?' \
          "$share/applications/mimeinfo.cache" 2>/dev/null ||
        fail "the install did not tell the desktop that patedit opens pattern files"
    fi
    ;;
  deb)
    cmake=$2 cpack=$3 build=$4 version=$5
    skip_without dpkg-deb dpkg-shlibdeps file lintian
    scratch
    # lintian leaves its databases (mldbm-elf-*) and pool in TMPDIR: the scratch one's.
    mkdir "$work/tmp" || exit 1
    export TMPDIR=$work/tmp
    "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" \
      >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
    deb=$work/package/patedit_${version}_$(dpkg --print-architecture).deb
    [ -s "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/package")"
    lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
      { cat "$work/lintian.log"; fail "lintian finds errors"; }
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libsdl2-2.0-0 libpng16-16 libc6; do
      [[ $depends == *"$lib "* || $depends == *"$lib" ]] || fail "no $lib in Depends: $depends"
    done
    [[ $depends != *-dev* ]] || fail "a development package in Depends: $depends"
    # What apt would unpack, and what the install puts in; the install updates the
    # prefix's MIME and desktop caches itself, as the package's triggers do on a system.
    dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb cannot unpack the package"
    "$cmake" --install "$build" --prefix "$work/prefix" --strip >"$work/install.log" 2>&1 ||
      { cat "$work/install.log"; fail "cmake --install failed"; }
    listing() { (cd "$1" && find . ! -type d | sort); }
    listing "$work/root/usr" >"$work/package.list"
    listing "$work/prefix" |
      awk '!/^\.\/share\/applications\/mimeinfo\.cache$/ &&
           !(/^\.\/share\/mime\// && !/^\.\/share\/mime\/packages\//)' >"$work/install.list"
    diff "$work/install.list" "$work/package.list" >"$work/list.diff" ||
      { cat "$work/list.diff"; fail "the package's files are not the install's (< install, > package)"; }
    while read -r f; do
      cmp -s "$work/prefix/$f" "$work/root/usr/$f" || fail "$f differs from the installed one"
    done <"$work/package.list"
    [ "$(find "$work/root" -mindepth 1 -maxdepth 1)" = "$work/root/usr" ] ||
      fail "the package puts files outside /usr: $(ls "$work/root")"
    ;;
  mime)
    source_dir=$2
    skip_without update-mime-database gio
    scratch
    mkdir -p "$work/share/mime/packages" "$work/files"
    cp "$source_dir/data/patedit-mime.xml" "$work/share/mime/packages/patedit.xml"
    update-mime-database "$work/share/mime" 2>"$work/update.log" ||
      { cat "$work/update.log"; fail "update-mime-database refused the package"; }
    cd "$work/files" || exit 1
    printf '16 0 0 15 12 ' >saved.pat
    printf '16\n1 2\n' >by-hand.pat
    printf '16\t1 2 ' >tab.pat
    printf '16 3 4 ' >no-extension
    printf '160 1 1 ' >not-sixteen
    printf '1 16 1 ' >sixteen-later
    # A GIMP pattern: a big-endian header whose sixth field is "GPAT", then the pixels.
    printf '\0\0\0\x1c\0\0\0\x01\0\0\0\x02\0\0\0\x02\0\0\0\x01GPATp\0\x10\x20\x30\x40' >gimp.pat
    failed=0
    while read -r file expected; do
      got=$(HOME="$work" XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$work/share:/usr/share" \
        gio info -a standard::content-type "$file" | sed -n 's/^ *standard::content-type: //p')
      if [ "$got" != "$expected" ]; then
        echo "$file: $got, not $expected"
        failed=1
      fi
    done <<'EOF_CASES'
saved.pat application/x-patedit-pattern
by-hand.pat application/x-patedit-pattern
tab.pat application/x-patedit-pattern
no-extension application/x-patedit-pattern
not-sixteen text/plain
sixteen-later text/plain
gimp.pat image/x-gimp-pat
EOF_CASES
    [ "$failed" -eq 0 ] || fail "a file got the wrong type"
    ;;
  metainfo)
    source_dir=$2
    skip_without appstreamcli
    appstreamcli validate --no-net "$source_dir/data/org.patedit.patedit.metainfo.xml" ||
      fail "appstreamcli refuses the metainfo file"
    ;;
  *)
    fail "unknown mode"
    ;;
esac
echo "PASS ($mode)"
