#!/bin/sh
# An installed copy as `cmake --install` makes it, in a temporary prefix that
# is moved after installing: it carries the desktop entry, the icons and the
# manual page, no test code, and it plays from the content of its own prefix,
# wherever the prefix is, not from the source tree the build was configured
# from.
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
for f in games/yuletide share/games/yuletide/scenes/MainMenu.json share/games/yuletide/config/services.json \
         share/applications/yuletide.desktop share/icons/hicolor/48x48/apps/yuletide.png \
         share/icons/hicolor/scalable/apps/yuletide.svg share/man/man6/yuletide.6.gz; do
    [ -f "$p/$f" ] || fail "$f is not installed"
done
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$p/share/applications/yuletide.desktop")
[ -x "$p/games/$exec_name" ] || fail "the desktop entry runs '$exec_name', which is not in games/"
icon_name=$(sed -n 's/^Icon=//p' "$p/share/applications/yuletide.desktop")
[ -f "$p/share/icons/hicolor/48x48/apps/$icon_name.png" ] \
    || fail "the desktop entry's icon '$icon_name' is not installed"
[ ! -e "$p/bin" ] || fail "the install put files in bin/, not games/: $(ls "$p/bin")"

# The fixture component types live in yt::test; yuletide-test shows that nm sees them.
nm -C "$with_fixtures" | grep -q 'yt::test::' || fail "nm finds no fixture types in $with_fixtures"
if nm -C "$p/games/yuletide" | grep -q 'yt::test::'; then fail "the installed yuletide holds test code"; fi

# One scene file more in the installed content than in the source tree tells
# which of the two the copy read.
scenes=$p/share/games/yuletide/scenes
cp "$scenes/MainMenu.json" "$scenes/InstalledCopyProbe.json"
files=$(($(find "$source_content/scenes" -maxdepth 1 -name '*.json' | wc -l) + 1))
expected="$files scene files checked, 0 with problems"
found=$(cd "$tmp" && env -u YULETIDE_CONTENT "$p/games/yuletide" check-scenes)
[ "$found" = "$expected" ] || fail "check-scenes from the installed copy says '$found', not '$expected': other content"
rm "$scenes/InstalledCopyProbe.json"

(cd "$tmp" && env -u YULETIDE_CONTENT "$p/games/yuletide" autoplay --mode sledge --level 0 --data-dir "$tmp/data") \
    || fail "the installed copy did not win sledge level 0 (above)"
