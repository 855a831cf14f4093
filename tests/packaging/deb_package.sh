#!/usr/bin/env bash
# Builds the Debian package from the build tree given, unpacks it into a scratch root and
# checks what a player would get: the game in usr/games, its manual page in section 6, its
# menu entry, launcher, icon and metainfo, its licence and changelog, the libraries it needs
# in Depends, the speech server in Recommends, and a binary that starts from there. Skipped
# (status 77) without dpkg-deb and dpkg-shlibdeps.
set -euo pipefail
build=$1

source "$(dirname "$0")/../support/script_prelude.sh"
need_tools dpkg-dev dpkg-deb dpkg-shlibdeps

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack could not build the package"; }
debs=("$scratch"/out/triple-dalvo_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one triple-dalvo_*.deb, got: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
echo "$(dpkg-deb -I "$deb" | grep -E '^ (Package|Version|Section|Depends):')"
[[ $(field Package) == triple-dalvo ]] || fail "Package is '$(field Package)'"
[[ $(field Section) == games ]] || fail "Section is '$(field Section)'"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ -n $(field Description) ]] || fail "no Description"

# Debian packages install files owned by root, whoever built them.
if dpkg-deb -c "$deb" | awk '$2 != "root/root"' | grep .; then
  fail "files not owned by root/root"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
game=$root/usr/games/triple-dalvo
page=$root/usr/share/man/man6/triple-dalvo.6.gz
[[ -x $game ]] || fail "usr/games/triple-dalvo missing or not executable"
[[ -f $page ]] || fail "usr/share/man/man6/triple-dalvo.6.gz missing"
gzip -t "$page" || fail "the manual page is not gzip"
zcat "$page" | grep -q '^\.SH NAME' || fail "the compressed manual page has no NAME section"

# The desktop: the menu entry starts the launcher beside the game, by its full path; the
# icon is there as its drawing and as a picture of each size its folder names.
launcher=$root/usr/games/triple-dalvo-desktop
[[ -x $launcher ]] || fail "usr/games/triple-dalvo-desktop missing or not executable"
grep -qx 'Exec=/usr/games/triple-dalvo-desktop' "$root/usr/share/applications/triple-dalvo.desktop" ||
  fail "the menu entry does not start /usr/games/triple-dalvo-desktop"
[[ -L $root/usr/share/man/man6/triple-dalvo-desktop.6.gz ]] || fail "the launcher has no manual page"
icons=$root/usr/share/icons/hicolor
[[ -f $icons/scalable/apps/triple-dalvo.svg ]] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  picture=$icons/${size}x$size/apps/triple-dalvo.png
  [[ -f $picture ]] || fail "no ${size}x$size icon"
  # A PNG's width and height are the 4-byte numbers at offsets 16 and 20.
  read -r width height < <(od -An -j16 -N8 -tu1 "$picture" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  [[ $width == "$size" && $height == "$size" ]] || fail "the ${size}x$size icon is ${width}x$height"
done
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[[ -f ${metainfo[0]} ]] || fail "no metainfo in usr/share/metainfo"
grep -q "<release version=\"$(field Version)\"" "${metainfo[0]}" ||
  fail "the metainfo's release is not $(field Version)"

# The licence comes with the package, and the changelog's entry is for the package's version.
doc=$root/usr/share/doc/triple-dalvo
grep -qx 'License: Expat' "$doc/copyright" || fail "usr/share/doc/triple-dalvo/copyright: no licence"
grep -q '^ Permission is hereby granted' "$doc/copyright" || fail "the licence's text is missing"
entry=$(zcat "$doc/changelog.gz" | head -n 1)
[[ $entry == "triple-dalvo ($(field Version)) "* ]] ||
  fail "the changelog's entry '$entry' is not for version $(field Version)"

# Every library the game links must come with the package that provides it.
depends=$(field Depends | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//')
needed=$(readelf -d "$game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
depends_on() { grep -qxE "$1" <<<"$depends"; }
links() { grep -qxE "$1" <<<"$needed"; }
links 'lib(ncursesw|tinfo)\.so\.6' || fail "the game does not link ncurses: $needed"
depends_on 'libncursesw6|libtinfo6' || fail "links ncurses, but Depends lacks it: $(field Depends)"
if links 'libasound\.so\.2'; then
  depends_on 'libasound2' || fail "links ALSA, but Depends lacks libasound2: $(field Depends)"
fi
# The spoken mode's server is recommended, so that a default install speaks; the game links no
# speech library (it speaks the server's protocol itself), so nothing of it is a dependency.
[[ $(field Recommends) == *speech-dispatcher* ]] || fail "Recommends lacks speech-dispatcher: $(field Recommends)"
! links 'libspeechd.*|libglib.*' || fail "the game links a speech library: $needed"
[[ $(field Depends) != *libspeechd* ]] || fail "Depends names libspeechd: $(field Depends)"

# Without a terminal the game must say so on one line and stop at once, with a failure status.
status=0
(cd "$scratch" && DALVO_SOUND=off TERM=dumb timeout 10 "$game" </dev/null >"$scratch/out.txt" \
  2>"$scratch/err.txt") || status=$?
((status != 124)) || fail "the game did not stop within 10 s without a terminal"
((status != 0)) || fail "the game exited 0 without a terminal"
lines=$(wc -l <"$scratch/err.txt")
[[ $lines -eq 1 ]] || { cat "$scratch/err.txt"; fail "expected one line on stderr, got $lines"; }
echo "without a terminal: status $status, '$(cat "$scratch/err.txt")'"
[[ ! -e $scratch/3dviscor.dat ]] || fail "the game wrote a score file without a terminal"
echo "package checks passed"
