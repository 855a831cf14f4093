#!/usr/bin/env bash
# Installs the build tree given into a scratch root (prefix /usr) and checks the game's
# desktop files there.
#   desktop_files.sh BUILD validate   the menu entry under desktop-file-validate and the
#                                     metainfo under appstreamcli validate --pedantic (the
#                                     installed tree as a whole too); skipped (status 77)
#                                     where either tool is missing
#   desktop_files.sh BUILD launcher   the entry starts the installed launcher, which starts the
#                                     game beside it in the user's data directory, made if
#                                     missing, whatever the environment holds
set -euo pipefail
build=$1 check=$2

source "$(dirname "$0")/../support/script_prelude.sh"

root=$scratch/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install failed"; }
entry=$root/usr/share/applications/triple-dalvo.desktop
[[ -f $entry ]] || fail "no usr/share/applications/triple-dalvo.desktop"

validate() {
  local missing=()
  for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  if ((${#missing[@]})); then
    echo "${missing[*]} not found (packages desktop-file-utils, appstream): skipped"
    exit 77
  fi
  local metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
  [[ -f ${metainfo[0]} ]] || fail "no metainfo in usr/share/metainfo"
  desktop-file-validate "$entry" || fail "desktop-file-validate: ${entry#"$root"/}"
  # --no-net: the screenshot and the homepage are not fetched.
  appstreamcli validate --pedantic --no-net "${metainfo[@]}" || fail "appstreamcli validate"
  appstreamcli validate-tree --pedantic --no-net "$root" || fail "appstreamcli validate-tree"
  grep -qx 'Terminal=true' "$entry" || fail "the entry does not ask for a terminal"
  grep -qx 'Categories=Game;BoardGame;' "$entry" || fail "the entry's categories"
  echo "desktop entry and metainfo valid"
}

# The entry's command is the installed launcher, by its full path (root's PATH, for one,
# has no /usr/games).
launcher() {
  local exec home
  exec=$(sed -n 's/^Exec=//p' "$entry" | head -n 1)
  [[ $exec == /usr/games/triple-dalvo-desktop ]] || fail "Exec=$exec"
  # The entry's actions, the spoken game and the game for a screen reader, are the same
  # launcher asked for the mode.
  local mode
  for mode in --speech --screen-reader; do
    grep -qx "Exec=$exec $mode" "$entry" || fail "no action starts $exec $mode"
  done
  local installed=$root$exec
  [[ -x $installed ]] || fail "$exec is not installed"
  # In place of the game, a stand-in that tells where it was started and with what.
  cat >"$root/usr/games/triple-dalvo" <<'STAND_IN'
#!/bin/sh
printf '%s\n' "$PWD" "$#" "$@"
STAND_IN

  home=$scratch/home
  mkdir -p "$home"
  # name | environment | expected directory (relative to the scratch directory)
  local cases=(
    "default|HOME=$home|home/.local/share/triple-dalvo"
    "XDG_DATA_HOME|HOME=$home XDG_DATA_HOME=$scratch/data|data/triple-dalvo"
    "empty XDG_DATA_HOME|HOME=$home XDG_DATA_HOME=|home/.local/share/triple-dalvo"
    "relative XDG_DATA_HOME|HOME=$home XDG_DATA_HOME=data|home/.local/share/triple-dalvo"
  )
  local name environment expected out
  for row in "${cases[@]}"; do
    IFS='|' read -r name environment expected <<<"$row"
    # shellcheck disable=SC2086 # the environment's words are meant to split
    out=$(cd / && env -i $environment "$installed" sort) || fail "$name: the launcher failed"
    [[ $(sed -n 1p <<<"$out") == "$scratch/$expected" ]] ||
      fail "$name: the game started in '$(sed -n 1p <<<"$out")', not $scratch/$expected"
    [[ $(sed -n '2,3p' <<<"$out" | tr '\n' ' ') == "1 sort " ]] ||
      fail "$name: the game got other words: $(sed -n '2,$p' <<<"$out")"
    echo "$name: started in $expected"
  done
  # Made for this user alone, as XDG wants of the directories it makes.
  [[ $(stat -c %a "$home/.local") == 700 ]] || fail "home/.local made $(stat -c %a "$home/.local")"

  # Characters that a shell would act on are only part of the name.
  local odd="$scratch/a dir \$(touch injected) \`touch injected\` ;touch injected"
  out=$(cd "$scratch" && env -i HOME=/nonexistent XDG_DATA_HOME="$odd" "$installed") ||
    fail "odd XDG_DATA_HOME: the launcher failed"
  [[ $(sed -n 1p <<<"$out") == "$odd/triple-dalvo" ]] || fail "odd XDG_DATA_HOME: started in $out"
  [[ ! -e $scratch/injected && ! -e $odd/injected ]] || fail "the data directory ran a command"
  echo "odd XDG_DATA_HOME: taken as a name"

  # Only a directory of the player's own that nobody else may write: else it says why and
  # starts nothing. name | how the data directory's triple-dalvo is made | starts?
  local shared=$scratch/shared
  local kinds=(
    "made 0755|mkdir -m 0755 \"\$d\"|yes"
    "link to the player's own|mkdir -m 0700 \"$scratch/own\" && ln -s \"$scratch/own\" \"\$d\"|yes"
    "made 0777|mkdir -m 0777 \"\$d\"|no"
    "group-writable 2775|mkdir -m 2775 \"\$d\"|no"
  )
  # Another user's directory can be made only by root.
  if (($(id -u) == 0)); then
    kinds+=("another user's 0700|mkdir -m 0700 \"\$d\" && chown 65534 \"\$d\"|no")
  fi
  local how starts
  for row in "${kinds[@]}"; do
    IFS='|' read -r name how starts <<<"$row"
    rm -rf "$shared" "$scratch/own" && mkdir -m 1777 "$shared"
    d=$shared/triple-dalvo bash -c "$how" || fail "$name: cannot set up"
    if out=$(cd / && env -i HOME=$home XDG_DATA_HOME="$shared" "$installed" 2>&1); then
      [[ $starts == yes ]] || fail "$name: the game started: $out"
      echo "$name: started"
    else
      [[ $starts == no ]] || fail "$name: the launcher refused: $out"
      [[ $out == *"triple-dalvo-desktop: "*"$shared/triple-dalvo"* ]] || fail "$name: no reason: '$out'"
      echo "$name: refused: $out"
    fi
  done

  # Without a directory to keep scores in, it says so and starts nothing.
  if out=$(env -i "$installed" 2>&1); then fail "started without HOME or XDG_DATA_HOME: $out"; fi
  [[ $out == *"neither XDG_DATA_HOME nor HOME"* ]] || fail "without HOME: '$out'"
  echo "without HOME: '$out'"
  echo "launcher checks passed"
}

case $check in
  validate) validate ;;
  launcher) launcher ;;
  *) fail "unknown check $check" ;;
esac
