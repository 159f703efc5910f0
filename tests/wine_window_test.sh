#!/usr/bin/env bash
# The Windows package under Wine in a private X server: it builds (package-windows.sh),
# holds what a player needs, and quibbet.exe opens its window, draws the field and the
# HUD's text without Direct3D on a display without a GPU, goes fullscreen and back on F11
# and Alt+Enter, shows the field in its box at another size, opens at 2× on a monitor of
# 192 dpi, and ends with 0 on Z and on the close box; a start-up failure is its -1.
# Usage: wine_window_test.sh PROJECT_ROOT XCLOSE WORK_DIR (Wine's prefix and the unpacked
# package go under WORK_DIR).
PROJECT_ROOT=$1 XCLOSE=$2 WORK=$3
source "$(dirname "$0")/lib_display.sh"
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)

echo "== package"
log=$WORK/package-windows.log
if ! "$PROJECT_ROOT/package-windows.sh" >"$log" 2>&1; then
  tail -n 60 "$log" >&2
  fail "package-windows.sh failed (whole log: $log)"
fi
ZIP=$PROJECT_ROOT/build/windows/quibbet-windows.zip
assets=$(cmake -P "$PROJECT_ROOT/cmake/AssetFiles.cmake") || fail "cannot read the list of the game's files"
expected="quibbet/GPL-2.txt quibbet/README.txt
quibbet/licenses/Quibbet-LICENSE.txt quibbet/licenses/FreeType-FTL.txt quibbet/licenses/FreeType-LICENSE.txt quibbet/licenses/FreeType-copyright.txt
quibbet/licenses/SDL2-LICENSE.txt quibbet/licenses/SDL2-copyright.txt
quibbet/licenses/SDL2_ttf-LICENSE.txt quibbet/licenses/SDL2_ttf-copyright.txt
quibbet/quibbet.exe
$(printf 'quibbet/tool/%s\n' $assets)
quibbet/unifont-LICENSE.txt quibbet/unifont_jp.otf"
files=$(cmake -E tar tf "$ZIP" | grep -v '/$' | LC_ALL=C sort | tr '\n' ' ')
[ "$files" = "$(echo $expected | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ')" ] || fail "the package holds: $files"
rm -rf "$WORK/package"
mkdir -p "$WORK/package"
(cd "$WORK/package" && cmake -E tar xf "$ZIP")
GAME_DIR=$WORK/package/quibbet
# One program that needs nothing but Windows' own DLLs, and no console window.
headers=$(x86_64-w64-mingw32-objdump -p "$GAME_DIR/quibbet.exe")
imports=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | tr 'a-z' 'A-Z')
for dll in $imports; do
  case $dll in
    ADVAPI32.DLL | GDI32.DLL | IMM32.DLL | KERNEL32.DLL | MSVCRT.DLL | OLE32.DLL | OLEAUT32.DLL | \
      SETUPAPI.DLL | SHELL32.DLL | USER32.DLL | VERSION.DLL | WINMM.DLL) ;;
    *) fail "quibbet.exe needs $dll, which Windows does not have" ;;
  esac
done
grep -q '^Subsystem.*Windows GUI' <<<"$headers" || fail "quibbet.exe is not a GUI program"
# Its icon, every size the generator draws, and the project's one version.
wrestool -x -t 14 "$GAME_DIR/quibbet.exe" >"$WORK/quibbet.ico" || fail "quibbet.exe has no icon"
sizes=$(icotool -l "$WORK/quibbet.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\1 --bit-depth=32.*/\1/p' | tr '\n' ' ')
[ "$sizes" = "16 32 48 64 128 256 " ] || fail "quibbet.exe's icon has the sizes: $sizes"
version=$(sed -n 's/^project(Quibbet VERSION \([0-9.]*\).*/\1/p' "$PROJECT_ROOT/CMakeLists.txt")
strings=$(wrestool --raw -x -t 16 "$GAME_DIR/quibbet.exe" | tr -d '\000')
for field in FileVersion ProductVersion; do
  [[ "$strings" == *"$field$version"* ]] || fail "quibbet.exe's $field is not $version"
done

# DPI-aware, as its manifest says: Windows would otherwise stretch the window blurred (and
# tell it 96 dpi); Wine does neither, so the manifest is checked here.
manifest=$(wrestool --raw -x -t 24 "$GAME_DIR/quibbet.exe") || fail "quibbet.exe has no manifest"
[[ "$manifest" == *"<dpiAwareness"*"PerMonitorV2"* ]] || fail "quibbet.exe is not DPI-aware: $manifest"

# A 60 Hz display without a GPU driver, as a virtual machine's basic display adapter is.
start_display xorg
export WINEPREFIX=$WORK/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
on_exit eval 'wineserver -k 2>/dev/null'  # Wine's own processes, which outlive the game

echo "== Wine's prefix (the first start takes a while)"
timeout 300 wineboot --init >"$WORK/wineboot.log" 2>&1 || fail "wineboot: $(tail -n 20 "$WORK/wineboot.log")"
timeout 120 wineserver -w || fail "Wine did not settle after wineboot"

GAME_RUNNER=wine QUIBBET=./quibbet.exe WINDOW_TIMEOUT=60

# client_shot FILE: the window's client area, as the screen shows it now.
client_shot() {
  local x y
  read -r x y < <(xwininfo -id "$GAME_WINDOW" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
  import -window root "$1.root.png"
  convert "$1.root.png" -crop "800x600+$x+$y" +repage "$1"
  rm -f "$1.root.png"
}

# wait_drawn FILE: waits for the first frame (Wine shows the window black before it) and
# leaves a screenshot of it in FILE.
wait_drawn() {
  local tries=0 colours
  while :; do
    client_shot "$1"
    colours=$(convert "$1" -format '%k' info:)
    [ "$colours" -gt 1000 ] && return 0
    tries=$((tries + 1))
    [ "$tries" -lt 120 ] || fail "after 60 s the window shows only $colours colours"
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before drawing: $(cat "$GAME_ERR")"
    sleep 0.5
  done
}

# white_pixels FILE WxH+X+Y: how many pure white pixels the region holds.
white_pixels() {
  convert "$1" -crop "$2" +repage -fill black +opaque white -fill white -opaque white -format '%[fx:round(mean*w*h)]' info:
}

echo "== window, field and HUD, Z"
start_game
read -r width height < <(xwininfo -id "$GAME_WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
[ "$width x $height" = "800 x 600" ] || fail "client area is $width x $height"
shot=$WORK/wine_first_frame.png
wait_drawn "$shot"
# The HUD's two lines of white text, in the shipped font (no font, no text).
tries=0
until hud=$(white_pixels "$shot" 180x36+580+5) && [ "$hud" -gt 100 ]; do
  tries=$((tries + 1))
  [ "$tries" -lt 20 ] || fail "the HUD holds $hud white pixels: no text ($shot)"
  sleep 0.5
  client_shot "$shot"
done
# Direct3D would be Wine's GL on Mesa's software rasterizer: a core and 200 MB.
gl=$(grep -E '_dri\.so|libGLX_mesa|libEGL_mesa' "/proc/$GAME_PID/maps" || true)
[ -z "$gl" ] || fail "quibbet.exe loaded GL: ${gl##* }"
quit_with_z 30 Z
grep -q 'quibbet:' "$GAME_ERR" && fail "messages with every file present: $(cat "$GAME_ERR")"

echo "== F11 and Alt+Enter: fullscreen at the screen's size and back; a resize"
read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
start_game
wait_drawn "$WORK/wine_sizing.png"
for key in F11 alt+Return; do
  press "$key"
  resized_to "$screen_w" "$screen_h" "$key"
  press "$key"
  resized_to 800 600 "$key again"
done
xdotool windowsize "$GAME_WINDOW" 1000 700
resized_to 1000 700 "resized"
read -r bx by bw bh < <(box 1000 700)
black "$(window_shot "$GAME_WINDOW" "$bx" 700 0 0)" || fail "resized: the bar left of the field is not black"
quit_with_z 30 "Z after a resize"

echo "== close box, with Wine's own sound (none here: the game runs on)"
start_game SDL_AUDIODRIVER=
wait_drawn "$WORK/wine_close.png"
"$XCLOSE" "$GAME_WINDOW"
wait_game 30
[ "$GAME_STATUS" = 0 ] || fail "close: exit status $GAME_STATUS"
msgs=$(grep 'quibbet:' "$GAME_ERR" || true)
[ -z "$msgs" ] || [[ "$msgs" == "quibbet: warning: no sound"* && "$msgs" != *$'\n'* ]] || fail "close: $msgs"

echo "== no display: WinMain's -1 is the exit status"
status=0
err=$(cd "$GAME_DIR" && SDL_VIDEODRIVER=dummy timeout 60 wine ./quibbet.exe 2>&1 >/dev/null) || status=$?
[ "$status" = 255 ] || fail "no display: exit status $status"
[[ "$err" == *"quibbet: cannot start: no display"* ]] || fail "no display: $err"

echo "== a monitor of 192 dpi, with room for 2×: the window opens at 1600 x 1200"
timeout 60 wineserver -k
start_xvfb -screen 0 2000x1600x24  # Wine starts again on this display
dpi_key='HKEY_CURRENT_CONFIG\Software\Fonts'  # where Wine keeps the monitor's DPI
wine reg add "$dpi_key" /v LogPixels /t REG_DWORD /d 192 /f >/dev/null || fail "cannot set Wine's DPI"
on_exit eval "wine reg delete '$dpi_key' /v LogPixels /f >/dev/null 2>&1"  # the prefix back at 96 dpi
start_game
size_is 1600x1200 || fail "192 dpi: the window opened at $(xwininfo -id "$GAME_WINDOW" | awk '/Width:|Height:/ {printf "%s ", $2}')"
resized_to 1600 1200 "192 dpi"
quit_with_z 30 "Z at 2×"

echo "PASS"
