#!/bin/sh
# An installed copy as `cmake --install` makes it, in a temporary prefix that
# is moved after installing: it carries the desktop entry and the icon, no
# test code, and it plays from the content of its own prefix, wherever the
# prefix is, not from the source tree the build was configured from.
# Usage: installed-copy.sh CMAKE BUILD_DIR SOURCE_CONTENT YULETIDE_TEST
set -eu
cmake=$1 build=$2 source_content=$3 with_fixtures=$4
tmp=$(mktemp -d "${TMPDIR:-/tmp}/yuletide-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "installed-copy: $*" >&2
    exit 1
}

env -u DESTDIR "$cmake" --install "$build" --prefix "$tmp/prefix" > /dev/null
mv "$tmp/prefix" "$tmp/moved"
p=$tmp/moved
for f in bin/yuletide share/yuletide/scenes/MainMenu.json share/yuletide/config/services.json \
         share/applications/yuletide.desktop share/icons/hicolor/256x256/apps/yuletide.png \
         share/icons/hicolor/scalable/apps/yuletide.svg; do
    [ -f "$p/$f" ] || fail "$f is not installed"
done
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$p/share/applications/yuletide.desktop")
[ -x "$p/bin/$exec_name" ] || fail "the desktop entry runs '$exec_name', which is not in bin/"
icon_name=$(sed -n 's/^Icon=//p' "$p/share/applications/yuletide.desktop")
[ -f "$p/share/icons/hicolor/256x256/apps/$icon_name.png" ] \
    || fail "the desktop entry's icon '$icon_name' is not installed"

# The fixture component types live in yt::test; yuletide-test shows that nm sees them.
nm -C "$with_fixtures" | grep -q 'yt::test::' || fail "nm finds no fixture types in $with_fixtures"
if nm -C "$p/bin/yuletide" | grep -q 'yt::test::'; then fail "the installed yuletide holds test code"; fi

# One scene file more in the installed content than in the source tree tells
# which of the two the copy read.
scenes=$p/share/yuletide/scenes
cp "$scenes/MainMenu.json" "$scenes/InstalledCopyProbe.json"
files=$(($(find "$source_content/scenes" -maxdepth 1 -name '*.json' | wc -l) + 1))
expected="$files scene files checked, 0 with problems"
found=$(cd "$tmp" && env -u YULETIDE_CONTENT "$p/bin/yuletide" check-scenes)
[ "$found" = "$expected" ] || fail "check-scenes from the installed copy says '$found', not '$expected': other content"
rm "$scenes/InstalledCopyProbe.json"

(cd "$tmp" && env -u YULETIDE_CONTENT "$p/bin/yuletide" autoplay --mode sledge --level 0 --data-dir "$tmp/data") \
    || fail "the installed copy did not win sledge level 0 (above)"
