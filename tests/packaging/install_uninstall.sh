#!/usr/bin/env bash
# `make install` then `make uninstall` (cmake/install_recorded.cmake, cmake/uninstall.cmake),
# into a scratch root and beside another program's files: the install lays out the game as
# Debian games are and records every file it made and every folder it had to make; the
# uninstall removes exactly those and leaves the tree as it was before, but for a file changed
# since (kept) and a file a Debian package owns (kept). The build path holds a space.
#   install_uninstall.sh SOURCE BUILD
set -euo pipefail
source_dir=$1 build=$2

source "$(dirname "$0")/../support/script_prelude.sh"

prefix=/usr/local
release="$scratch/build dir"  # where make keeps the record, as RELEASE_BUILD
mkdir -p "$release"
record=$release/install_record.txt

# As make install does it, from the test build.
install() { # DESTDIR PREFIX
  cmake -DBUILD="$build" -DPREFIX="$2" -DDESTDIR="$1" -DSTRIP=OFF -DRECORD="$record" \
    -P "$source_dir/cmake/install_recorded.cmake" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; fail "the install failed"; }
}
uninstall() { # DESTDIR [PATH]
  env PATH="${2:-$PATH}" make -s -C "$source_dir" uninstall RELEASE_BUILD="$release" DESTDIR="$1" \
    >"$scratch/uninstall.log" 2>&1
}
tree() { (cd "$1" && find . -printf '%y %P\n' | sort); }

# A scratch root where another program's menu entry was there before the game came, and so
# were the shared folders games and share/applications.
root=$scratch/root
mkdir -p "$root$prefix/share/applications" "$root$prefix/games"
echo "[Desktop Entry]" >"$root$prefix/share/applications/other.desktop"
tree "$root" >"$scratch/before.txt"

install "$root" "$prefix"
for path in games/triple-dalvo games/triple-dalvo-desktop share/man/man6/triple-dalvo.6.gz \
  share/applications/triple-dalvo.desktop share/icons/hicolor/scalable/apps/triple-dalvo.svg \
  share/doc/triple-dalvo/copyright; do
  [[ -e $root$prefix/$path ]] || fail "$prefix/$path not installed"
done
# Every file (or link) under the root is the other program's or in the record.
(cd "$root" && find . \( -type f -o -type l \) -printf '/%P\n') |
  grep -vx "$prefix/share/applications/other.desktop" | sort >"$scratch/files.txt"
awk -F'\t' '$1 != "folder" { print $3 }' "$record" | sort | diff "$scratch/files.txt" - ||
  fail "the installed files (<) differ from the record's (>)"
grep -qP "^folder\t\t$prefix/share/doc/triple-dalvo\$" "$record" || fail "share/doc/triple-dalvo not recorded as made"
! grep -qP "^folder\t\t$prefix/games\$" "$record" || fail "games, there before, recorded as made"
[[ ! -e $build/install_manifest_Unspecified.txt ]] || fail "the install's manifest is left in the build"
echo "installed $(grep -c -v '^folder' "$record") files and $(grep -c '^folder' "$record") folders, all recorded"

uninstall "$root" || { cat "$scratch/uninstall.log"; fail "make uninstall failed"; }
tree "$root" | diff "$scratch/before.txt" - || fail "the tree after (>) is not the tree before (<)"
[[ ! -e $record ]] || fail "the record is still there"
echo "uninstalled: the tree is as before"

# A second uninstall has nothing to remove, and says so (on one line, however long the path).
if uninstall "$root"; then fail "a second make uninstall succeeded"; fi
tr -s ' \n' '  ' <"$scratch/uninstall.log" | grep -q "nothing was installed" ||
  { cat "$scratch/uninstall.log"; fail "no reason"; }

# Beside a package: installed into the system (no DESTDIR; a scratch prefix here), where a
# Debian package owns one of the paths since, and another file was changed since.
system=$scratch/system$prefix
install "" "$system"
mkdir -p "$scratch/bin"
cat >"$scratch/bin/dpkg-query" <<FAKE
#!/bin/sh
# Owns the copyright, as a package installed over the game's would.
for path; do
  [ "\$path" = "$system/share/doc/triple-dalvo/copyright" ] && echo "triple-dalvo: \$path"
done
exit 0
FAKE
chmod +x "$scratch/bin/dpkg-query"
echo "another program's page" >"$system/share/man/man6/triple-dalvo.6.gz"
uninstall "" "$scratch/bin:$PATH" || { cat "$scratch/uninstall.log"; fail "make uninstall failed"; }
[[ -f $system/share/doc/triple-dalvo/copyright ]] || fail "the package's copyright was removed"
grep -q "Kept, a Debian package's" "$scratch/uninstall.log" || fail "the kept file is not told"
[[ $(cat "$system/share/man/man6/triple-dalvo.6.gz") == "another program's page" ]] ||
  fail "a file changed since the install was removed"
[[ ! -e $system/games/triple-dalvo ]] || fail "the game was not removed"
(cd "$scratch/system" && find . -printf '%y %P\n' | sort) >"$scratch/left.txt"
echo "beside a package: kept $(grep -c Kept "$scratch/uninstall.log") files, left: $(wc -l <"$scratch/left.txt") paths"
echo "install and uninstall checks passed"
