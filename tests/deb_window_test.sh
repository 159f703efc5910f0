#!/usr/bin/env bash
# The Linux package installed for real: apt-get installs it (its dependencies come from
# Debian), the quibbet command starts the game from another directory under a private X
# server, the window and the field, Z ends it with 0, the desktop entry starts the same
# program; then the package is purged and nothing of it stays. Whatever happens, the
# package (and anything installed along with it) is purged again at the end.
# Needs root, like any package install; skipped otherwise.
# Usage: deb_window_test.sh PROJECT_ROOT
PROJECT_ROOT=$1
source "$(dirname "$0")/lib_display.sh"
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: installing a package needs root"
  exit 77
fi
export DEBIAN_FRONTEND=noninteractive
# Another install may hold the package lock for a while: wait for it.
APT=(apt-get -o DPkg::Lock::Timeout=900 -y -q)
WORK=$(mktemp -d)
on_exit rm -rf "$WORK"

# status PACKAGE: "installed", "config-files", ... or "not-installed".
status() { dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || echo not-installed; }
# purge: removes quibbet and what was installed along with it (the packages in $MARK).
MARK=/var/tmp/quibbet-deb_window_test.installed
purge() {
  local left=(quibbet) p
  for p in $(cat "$MARK" 2>/dev/null); do [ "$(status "$p")" = not-installed ] || left+=("$p"); done
  if [ "$(status quibbet)" != not-installed ] || [ ${#left[@]} -gt 1 ]; then
    "${APT[@]}" purge "${left[@]}" >"$WORK/purge.log" 2>&1 || { cat "$WORK/purge.log" >&2; return 1; }
  fi
  rm -f "$MARK"
}
if [ "$(status quibbet)" != not-installed ]; then
  # A run killed before its clean-up (SIGKILL, a time-out) says so in $MARK.
  [ -e "$MARK" ] || fail "quibbet is on this machine already ($(status quibbet)): this test would remove it"
  echo "== purging what a killed run of this test left: quibbet $(cat "$MARK")"
  purge || fail "cannot purge what an earlier run left"
fi

source "$(dirname "$0")/lib_deb.sh"
make_deb

start_xvfb
on_exit eval 'purge || echo "WARNING: could not purge quibbet: see above" >&2'

# What apt-get would install besides quibbet (its dependencies, when missing): they go too.
apt-get -s install "$DEB" | awk '$1 == "Inst" && $2 != "quibbet" && $3 !~ /^\[/ {print $2}' >"$MARK"

echo "== install: apt-get install $DEB $(cat "$MARK")"
# The paths that exist before: whatever else may own them, they are not the package's leftovers.
mapfile -t paths < <(dpkg-deb --fsys-tarfile "$DEB" | tar -t | sed 's|^\./|/|; s|/$||' | grep .)
declare -A existed=()  # the paths that were there before the install
for p in "${paths[@]}"; do [ ! -e "$p" ] || existed[$p]=1; done
"${APT[@]}" install --no-install-recommends "$DEB" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log" >&2; fail "apt-get install"; }
[ "$(status quibbet)" = installed ] || fail "quibbet is $(status quibbet) after apt-get install"

echo "== quibbet from /tmp: the window, the field, Z"
# A player's PATH holds /usr/games; the command found is the package's.
export PATH="/usr/local/bin:/usr/bin:/bin:/usr/games"
[ "$(command -v quibbet)" = /usr/games/quibbet ] || fail "quibbet is $(command -v quibbet)"
QUIBBET=quibbet GAME_DIR=/tmp
start_game
# The program itself, run by the launcher's exec from the data directory.
[ "$(readlink "/proc/$GAME_PID/exe")" = /usr/lib/games/quibbet/quibbet ] ||
  fail "the game runs $(readlink "/proc/$GAME_PID/exe")"
[ "$(readlink "/proc/$GAME_PID/cwd")" = /usr/share/games/quibbet ] ||
  fail "the game runs in $(readlink "/proc/$GAME_PID/cwd")"
read -r width height < <(xwininfo -id "$GAME_WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
[ "$width x $height" = "800 x 600" ] || fail "client area is $width x $height"
field_drawn "$GAME_WINDOW"
quit_with_z 5 Z
[ ! -s "$GAME_ERR" ] || fail "messages with the package's files: $(cat "$GAME_ERR")"

echo "== the desktop entry's Exec line"
entry=/usr/share/applications/quibbet.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
read -r -a command <<<"${exec_line//%[fFuUick]/}"
[ ${#command[@]} = 1 ] || fail "Exec=$exec_line"
QUIBBET=${command[0]}
start_game
[ "$(readlink "/proc/$GAME_PID/exe")" = /usr/lib/games/quibbet/quibbet ] ||
  fail "Exec=$exec_line runs $(readlink "/proc/$GAME_PID/exe")"
first_frame "$GAME_WINDOW"
quit_with_z 5 "Exec=$exec_line, Z"
[ ! -s "$GAME_ERR" ] || fail "Exec=$exec_line: $(cat "$GAME_ERR")"

echo "== no display: the game's status and message pass through the launcher"
code=0
err=$(cd /tmp && env -u DISPLAY -u WAYLAND_DISPLAY quibbet 2>&1 >/dev/null) || code=$?
[ "$code" = 255 ] || fail "no display: exit status $code"
[ "$(printf '%s\n' "$err" | grep -c .)" = 1 ] && [[ "$err" == "quibbet: cannot start: no display"* ]] ||
  fail "no display: $err"

echo "== the manual page"
[ "$(man -w quibbet)" = /usr/share/man/man6/quibbet.6.gz ] || fail "man finds $(man -w quibbet 2>&1)"

echo "== purge: nothing of it stays"
purge || fail "apt-get purge"
[ "$(status quibbet)" = not-installed ] || fail "quibbet is $(status quibbet) after the purge"
for p in "${paths[@]}"; do
  [ ! -e "$p" ] && continue
  [ -n "${existed[$p]:-}" ] && continue
  fail "$p is left after the purge"
done

echo "PASS"
