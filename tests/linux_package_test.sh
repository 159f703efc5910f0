#!/usr/bin/env bash
# The Linux package as Debian's tools see it: it builds (package-linux.sh), holds what it
# should, depends on what the program links and on the font, and lintian, desktop-file-validate
# and appstreamcli find nothing wrong with it. Installing it for real is deb_window_test's job.
# Usage: linux_package_test.sh PROJECT_ROOT
PROJECT_ROOT=$1
source "$(dirname "$0")/lib_base.sh"
WORK=$(mktemp -d)
on_exit rm -rf "$WORK"

source "$(dirname "$0")/lib_deb.sh"
make_deb
echo "$DEB"

echo "== contents"
assets=$(cmake -P "$PROJECT_ROOT/cmake/AssetFiles.cmake")  # the files the game loads
expected="usr/games/quibbet usr/lib/games/quibbet/quibbet
usr/lib/games/quibbet/libSDL2-2.0.so.0 usr/lib/games/quibbet/libSDL2_ttf-2.0.so.0
usr/share/applications/quibbet.desktop
usr/share/doc/quibbet/changelog.gz usr/share/doc/quibbet/copyright
usr/share/doc/quibbet/copyright.libsdl2 usr/share/doc/quibbet/copyright.libsdl2-ttf
$(printf 'usr/share/games/quibbet/tool/%s\n' $assets)
usr/share/icons/hicolor/16x16/apps/quibbet.png usr/share/icons/hicolor/32x32/apps/quibbet.png
usr/share/icons/hicolor/48x48/apps/quibbet.png usr/share/icons/hicolor/64x64/apps/quibbet.png
usr/share/icons/hicolor/128x128/apps/quibbet.png usr/share/icons/hicolor/256x256/apps/quibbet.png
usr/share/man/man6/quibbet.6.gz usr/share/metainfo/org.example.quibbet.metainfo.xml"
files=$(dpkg-deb --fsys-tarfile "$DEB" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
[ "$files" = "$(echo $expected | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ')" ] || fail "the package holds: $files"
dpkg-deb -x "$DEB" "$WORK/root"
R=$WORK/root
# The pictures and the sounds are the project's own, byte for byte; so are the icons.
for name in $assets; do
  cmp -s "$PROJECT_ROOT/tool/$name" "$R/usr/share/games/quibbet/tool/$name" || fail "$name differs from tool/"
done
for size in 16 32 48 64 128 256; do
  icon=$R/usr/share/icons/hicolor/${size}x$size/apps/quibbet.png
  cmp -s "$PROJECT_ROOT/tool/icons/quibbet-$size.png" "$icon" || fail "the $size-pixel icon differs from tool/icons/"
  [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x$size" ] || fail "the $size-pixel icon is $(identify "$icon")"
done
# The launcher: the program from the data directory, by exec.
grep -qx "cd '/usr/share/games/quibbet' 2>/dev/null || {" "$R/usr/games/quibbet" &&
  grep -qx "exec '/usr/lib/games/quibbet/quibbet' \"\$@\"" "$R/usr/games/quibbet" ||
  fail "the launcher: $(cat "$R/usr/games/quibbet")"
[ -x "$R/usr/games/quibbet" ] && [ -x "$R/usr/lib/games/quibbet/quibbet" ] || fail "not executable"

echo "== control"
dpkg-deb -f "$DEB"
version=$(sed -n 's/^project(Quibbet VERSION \([0-9.]*\) .*/\1/p' "$PROJECT_ROOT/CMakeLists.txt")
[ "$(dpkg-deb -f "$DEB" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$DEB" Version), CMakeLists.txt says $version"
[ "${DEB##*/}" = "quibbet_${version}_$(dpkg --print-architecture).deb" ] || fail "named ${DEB##*/}"
[ "$(dpkg-deb -f "$DEB" Section)" = games ] || fail "section $(dpkg-deb -f "$DEB" Section)"
depends=$(dpkg-deb -f "$DEB" Depends)
# SDL2 and SDL2_ttf lie beside the program: they link FreeType and HarfBuzz and load what
# each display and sound system needs.
for package in libc6 libfreetype6 libharfbuzz0b libx11-6 libxext6 libwayland-client0 libxkbcommon0 libasound2 libpulse0 libstdc++6 \
  fonts-unifont; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] || fail "Depends lacks $package: $depends"
done
# The sound is mixed on SDL's own audio: SDL_mixer would bring its decoders' libraries back.
[[ $depends != *libsdl2* ]] || fail "Depends names Debian's SDL2 or SDL_mixer: $depends"

echo "== lintian"
# Errors and warnings fail; the informational and pedantic tags are shown (there are none).
status=0
tags=$(lintian --fail-on error,warning --display-info --pedantic "$DEB" 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$tags" || true
[ "$status" = 0 ] || fail "lintian found errors or warnings"

echo "== desktop entry, AppStream, manual page"
desktop-file-validate "$R/usr/share/applications/quibbet.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Game;ArcadeGame;' "$R/usr/share/applications/quibbet.desktop" || fail "categories"
grep -qx 'Exec=/usr/games/quibbet' "$R/usr/share/applications/quibbet.desktop" || fail "the Exec line"
grep -qx 'Icon=quibbet' "$R/usr/share/applications/quibbet.desktop" || fail "the Icon line"
appstreamcli validate --no-net "$R"/usr/share/metainfo/*.xml || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$R" || fail "appstreamcli validate-tree"
for tag in summary description content_rating project_license screenshot; do
  grep -q "<$tag[ >]" "$R"/usr/share/metainfo/*.xml || fail "the metainfo has no $tag"
done
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$R/usr/share/man/man6/quibbet.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page: $warnings"
page=$(MANWIDTH=80 man -l "$R/usr/share/man/man6/quibbet.6.gz" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION 'HOW TO PLAY' FILES 'EXIT STATUS' DIAGNOSTICS; do
  grep -qx "$section" <<<"$page" || fail "the manual page has no $section"
done
grep -q "Quibbet $version" <<<"$page" || fail "the manual page does not say version $version"

echo "PASS"
