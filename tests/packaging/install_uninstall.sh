#!/usr/bin/env bash
# `make install` then `make uninstall` into a scratch root: the install lays out the game as
# Debian games are, every file it made is in its manifest, and the uninstall removes exactly
# those, the game's own empty folders with them, and nothing else (another program's file in a
# shared folder, the folders themselves).
#   install_uninstall.sh SOURCE BUILD
set -euo pipefail
source_dir=$1 build=$2

source "$(dirname "$0")/../support/script_prelude.sh"

root=$scratch/root prefix=/usr/local
manifest=$scratch/install_manifest.txt
# Another program's menu entry, there before the game came.
mkdir -p "$root$prefix/share/applications"
echo "[Desktop Entry]" >"$root$prefix/share/applications/other.desktop"
find "$root" | sort >"$scratch/before.txt"

# As make install does it, but with a manifest of its own: every file is in the one
# component, whose manifest no other test's install writes at the same time.
DESTDIR=$root cmake --install "$build" --prefix "$prefix" --component Unspecified \
  >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "cmake --install failed"; }
mv "$build/install_manifest_Unspecified.txt" "$manifest"

for path in games/triple-dalvo games/triple-dalvo-desktop share/man/man6/triple-dalvo.6.gz \
  share/applications/triple-dalvo.desktop share/icons/hicolor/scalable/apps/triple-dalvo.svg \
  share/doc/triple-dalvo/copyright; do
  [[ -e $root$prefix/$path ]] || fail "$prefix/$path not installed"
done
# Every file (or link) under the root is the other program's or in the manifest.
(cd "$root" && find . \( -type f -o -type l \) -printf '/%P\n') | sort >"$scratch/files.txt"
sort "$manifest" | sed "\\|^$prefix/share/applications/other.desktop\$|d" >"$scratch/listed.txt"
grep -vx "$prefix/share/applications/other.desktop" "$scratch/files.txt" |
  diff - "$scratch/listed.txt" || fail "the installed files (<) differ from the manifest's (>)"
echo "installed $(wc -l <"$manifest") files, all in the manifest"

make -s -C "$source_dir" uninstall RELEASE_BUILD="$scratch" DESTDIR="$root" \
  >"$scratch/uninstall.log" 2>&1 || { cat "$scratch/uninstall.log"; fail "make uninstall failed"; }
while read -r path; do
  [[ ! -e $root$path && ! -L $root$path ]] || fail "make uninstall left $path"
done <"$scratch/listed.txt"
[[ ! -e $root$prefix/share/doc/triple-dalvo ]] || fail "share/doc/triple-dalvo is still there"
[[ -f $root$prefix/share/applications/other.desktop ]] || fail "another program's entry went"
[[ -d $root$prefix/games ]] || fail "the shared games folder went"
[[ ! -e $scratch/install_manifest.txt ]] || fail "the manifest is still there"
echo "uninstalled: $(grep -c Removing "$scratch/uninstall.log") removals"

# A second uninstall has nothing to remove, and says so.
if make -s -C "$source_dir" uninstall RELEASE_BUILD="$scratch" DESTDIR="$root" \
  >"$scratch/again.log" 2>&1; then
  fail "a second make uninstall succeeded"
fi
grep -q "nothing was installed" "$scratch/again.log" || { cat "$scratch/again.log"; fail "no reason"; }
echo "install and uninstall checks passed"
