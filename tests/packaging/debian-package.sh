#!/bin/sh
# The Debian package `make package` makes, built into a temporary folder: what
# it installs where, and the packages it depends on.
# Usage: debian-package.sh CPACK BUILD_DIR
set -eu
cpack=$1 build=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/yuletide-package-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "debian-package: $*" >&2
    exit 1
}

(cd "$tmp" && "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" > "$tmp/cpack.log" 2>&1) \
    || { cat "$tmp/cpack.log"; fail "cpack failed"; }
set -- "$tmp"/out/yuletide_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single yuletide_*.deb in $tmp/out"
deb=$1

dpkg-deb -c "$deb" > "$tmp/contents"
for f in ./usr/share/yuletide/scenes/MainMenu.json ./usr/share/yuletide/config/services.json \
         ./usr/share/applications/yuletide.desktop ./usr/share/icons/hicolor/256x256/apps/yuletide.png \
         ./usr/share/icons/hicolor/scalable/apps/yuletide.svg; do
    grep -q -- "-rw-r--r-- root/root .* $f\$" "$tmp/contents" || fail "$f is not in the package as a readable file"
done
grep -q -- "-rwxr-xr-x root/root .* ./usr/bin/yuletide\$" "$tmp/contents" \
    || fail "./usr/bin/yuletide is not in the package as an executable"
game='^\./usr/(bin/yuletide|share/yuletide/.+|share/applications/yuletide\.desktop'
game="$game|share/icons/hicolor/(256x256|scalable)/apps/yuletide\.(png|svg))\$"
if awk '$1 !~ /^d/ { print $NF }' "$tmp/contents" | grep -v -E "$game"; then
    fail "the package holds more than the game (above)"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for p in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsqlite3-0 libfmt9 libcurl4 \
         libstb0 fonts-dejavu-core; do
    echo "$depends" | tr ',' '\n' | grep -q "^ *$p\( \|\$\)" || fail "Depends names no $p: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = yuletide ] || fail "the package is not called yuletide"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in the games section"
