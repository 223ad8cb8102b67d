#!/bin/sh
# The Debian package `make package` makes, built into a temporary folder: that
# it holds what a Debian game package must (the executable in /usr/games, the
# content in /usr/share/games/yuletide, the desktop entry, the icons of every
# hicolor size, the metainfo, a manual page that has every option of --help,
# the copyright file and the changelog), that it holds nothing else (no test
# code, no file the game never reads), that the executable is built hardened,
# and the packages it depends on.
# Usage: debian-package.sh CPACK BUILD_DIR [hardened|unhardened]; a sanitizer
# build is not hardened (its instrumentation stands in the way), so its
# package is checked for everything else.
set -eu
cpack=$1 build=$2 hardening=${3:-hardened}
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
data=./usr/share/games/yuletide
for f in $data/scenes/MainMenu.json $data/config/services.json $data/models/santa.glb $data/sounds/music/MenuMusic.ogg \
         ./usr/share/applications/yuletide.desktop ./usr/share/icons/hicolor/scalable/apps/yuletide.svg \
         ./usr/share/metainfo/org.example.yuletide.metainfo.xml ./usr/share/man/man6/yuletide.6.gz \
         ./usr/share/doc/yuletide/copyright ./usr/share/doc/yuletide/changelog.gz; do
    grep -q -- "-rw-r--r-- root/root .* $f\$" "$tmp/contents" || fail "$f is not in the package as a readable file"
done
grep -q -- "-rwxr-xr-x root/root .* ./usr/games/yuletide\$" "$tmp/contents" \
    || fail "./usr/games/yuletide is not in the package as an executable"

# Where a game's files go, and nothing anywhere else: the executable alone in
# /usr/games, nothing in /usr/bin.
where='^\./usr/(games/yuletide|share/games/yuletide/.+|share/applications/yuletide\.desktop'
where="$where|share/icons/hicolor/[^/]+/apps/yuletide\.(png|svg)|share/metainfo/org\.example\.yuletide\.metainfo\.xml"
where="$where|share/man/man6/yuletide\.6\.gz|share/doc/yuletide/(copyright|changelog\.gz)"
where="$where|share/lintian/overrides/yuletide)\$"
if awk '$1 !~ /^d/ { print $NF }' "$tmp/contents" | grep -v -E "$where"; then
    fail "the package holds files where a game's do not go (above)"
fi
# In the content only what the game reads: scenes, configuration, models,
# sounds and the web mirror's pictures; no MIDI sources, no notes.
if awk '$1 !~ /^d/ { print $NF }' "$tmp/contents" | grep "^$data/" | grep -v -E '\.(json|glb|ogg|png)$'; then
    fail "the content holds files that the game never reads (above)"
fi

dpkg-deb -x "$deb" "$tmp/root"
exe=$tmp/root/usr/games/yuletide
# Every hicolor size from 16 to 512, each a PNG of its own size.
for size in 16 22 24 32 48 64 128 256 512; do
    icon=$tmp/root/usr/share/icons/hicolor/${size}x$size/apps/yuletide.png
    [ -f "$icon" ] || fail "no ${size}x$size icon"
    file "$icon" | grep -q "PNG image data, $size x $size," || fail "the ${size}x$size icon is $(file -b "$icon")"
done
[ "$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$tmp/root/usr/share/applications/yuletide.desktop")" = yuletide ] \
    || fail "the desktop entry does not run yuletide"

# The hardening of Debian's packages: bound at start, read-only relocations,
# position-independent, fortified calls; stripped of symbols and the compiler's notes.
if [ "$hardening" = hardened ]; then
    readelf -d "$exe" | grep -q 'FLAGS.*BIND_NOW' || fail "the executable is not linked with -z now"
    readelf -d "$exe" | grep -q 'FLAGS_1.*PIE' || fail "the executable is not position-independent"
    readelf -lW "$exe" | grep -q GNU_RELRO || fail "the executable has no read-only relocations (relro)"
    readelf -sW --dyn-syms "$exe" | grep -q '__[a-z_]*_chk' || fail "the executable calls no fortified function"
fi
readelf -SW "$exe" | grep -q -E '\.(symtab|comment) ' && fail "the executable is not stripped of its symbols and .comment"
# The fixture component types register under names that only test code has.
grep -q TestTriggerCounter "$build/tests/yuletide-test" || fail "yuletide-test has no fixture type names to look for"
if grep -q TestTriggerCounter "$exe"; then fail "the packaged yuletide holds test code"; fi

# The manual page names every option and command that --help lists.
zcat "$tmp/root/usr/share/man/man6/yuletide.6.gz" | sed 's/\\-/-/g' > "$tmp/manual"
"$exe" --help > "$tmp/help" || fail "yuletide --help failed"
commands=$(sed -n '/^Subcommands:/,/^$/p' "$tmp/help" | awk 'NF && !/^Subcommands:/ { print $1 }')
[ -n "$commands" ] || fail "yuletide --help lists no commands"
for command in "" $commands; do
    # shellcheck disable=SC2086 # the command is one word or none
    "$exe" $command --help > "$tmp/help" || fail "yuletide $command --help failed"
    [ -z "$command" ] || grep -q "^\.SS $command\$" "$tmp/manual" || fail "the manual page has no command $command"
    for option in $(grep -o -E -- '--[a-z][a-z-]*' "$tmp/help" | sort -u); do
        grep -q -- "fB$option\\\\fR" "$tmp/manual" || fail "the manual page does not list $option of yuletide $command --help"
    done
done
for section in "EXIT STATUS" ENVIRONMENT FILES; do
    grep -q "^\.SH $section\$" "$tmp/manual" || fail "the manual page has no $section"
done

depends=$(dpkg-deb -f "$deb" Depends)
for p in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsqlite3-0 libfmt9 libcurl4 \
         libstb0 fonts-dejavu-core; do
    echo "$depends" | tr ',' '\n' | grep -q "^ *$p\( \|\$\)" || fail "Depends names no $p: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = yuletide ] || fail "the package is not called yuletide"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in the games section"
