#!/usr/bin/env bash
# Builds the game for Linux and packs it the Debian way: build/linux/quibbet_VERSION_ARCH.deb
# (VERSION from CMakeLists.txt, ARCH amd64 on a PC) holding what CMake's install lays out
# (package-linux/CMakeLists.txt: /usr/games/quibbet and the rest), the copyright file and the
# changelog. Depends: the libraries the program links (dpkg-shlibdeps) and loads, and
# fonts-unifont. The program's SDL2 and SDL2_ttf lie beside it (package-linux/build-deps.sh).
# Run as root on Debian 12 (it installs the tools it lacks); then install the package with
#   apt-get install ./build/linux/quibbet_1.0.0_amd64.deb
# The release build in build/linux/build is kept: a second run takes seconds.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
BUILD=$ROOT/build/linux

. scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${LINUX_PACKAGES[@]}"
umask 022
mkdir -p "$BUILD"
exec 9>"$BUILD/.lock"
flock 9  # one build at a time (the tests run this script too)
package-linux/build-deps.sh

# Debian's optimisation and hardening flags, as a Debian package build uses them. CMake reads
# CXXFLAGS and LDFLAGS (when it first configures build/linux/build), not CPPFLAGS.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CPPFLAGS $CXXFLAGS"
cmake -S . -B "$BUILD/build" -DCMAKE_BUILD_TYPE=Release -DQUIBBET_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$BUILD/build" --target quibbet -j"$(nproc)"

VERSION=$(cat "$BUILD/build/package-linux/version")
ARCH=$(dpkg --print-architecture)
changelog_version=$(dpkg-parsechangelog -l package-linux/changelog -SVersion)
if [ "$changelog_version" != "$VERSION" ]; then
  echo "package-linux: the version is $VERSION but package-linux/changelog's newest entry is $changelog_version: add an entry" >&2
  exit 1
fi
# The package's timestamps: the newest changelog entry's, so that a build gives the same bytes.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l package-linux/changelog -STimestamp)
export SOURCE_DATE_EPOCH

# The package's tree, where dpkg-shlibdeps expects it: debian/quibbet beside a debian/control.
PKG=$BUILD/pkg
STAGE=$PKG/debian/quibbet
rm -rf "$PKG"
DESTDIR=$STAGE cmake --build "$BUILD/build" --target install >/dev/null  # relinks the program for $ORIGIN
LIBDIR=$STAGE/usr/lib/games/quibbet
strip --remove-section=.comment --remove-section=.note "$LIBDIR/quibbet"  # as dh_strip does
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$LIBDIR"/lib*.so.*
gzip -9n "$STAGE/usr/share/man/man6/quibbet.6"
DOC=$STAGE/usr/share/doc/quibbet
mkdir -p "$DOC"
cp package-linux/copyright "$DOC/copyright"
for lib in libsdl2 libsdl2-ttf; do cp "$BUILD/prefix/share/licenses/$lib/copyright" "$DOC/copyright.$lib"; done
gzip -9nc package-linux/changelog >"$DOC/changelog.gz"  # a native package's changelog
chmod -R u=rwX,go=rX "$STAGE"
chmod a-x "$LIBDIR"/lib*.so.*
find "$STAGE" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
mkdir "$STAGE/DEBIAN"

# Depends: the packages of the libraries the program and its SDL2 and SDL2_ttf link, at the
# versions they need, and those that its SDL2 (package-linux/build-deps.sh) loads as it
# starts on a display or a sound system (X11's and Wayland's, libdecor for Wayland windows
# that the compositor does not decorate, ALSA's and PulseAudio's), as Debian's own SDL2
# depends on them.
printf 'Source: quibbet\n\nPackage: quibbet\nArchitecture: any\n' >"$PKG/debian/control"
shlibs=$(cd "$PKG" && dpkg-shlibdeps -l"$LIBDIR" -xlibsdl2-2.0-0 -xlibsdl2-ttf-2.0-0 -O "$LIBDIR"/quibbet "$LIBDIR"/lib*.so.*)
shlibs=${shlibs#shlibs:Depends=}
for loaded in libx11-6 libxext6 libxcursor1 libxi6 libxfixes3 libxrandr2 libxss1 libwayland-client0 \
  libwayland-cursor0 libwayland-egl1 libxkbcommon0 libdecor-0-0 libasound2 libpulse0 libsamplerate0; do
  [[ ", $shlibs," == *", $loaded "* || ", $shlibs," == *", $loaded,"* ]] || shlibs+=", $loaded"
done

# Installed-Size as dpkg counts it: KiB per file, rounded up, and one for anything else.
size=$(cd "$STAGE" && find usr \( -type f -printf '%s\n' \) -o -printf '0\n' |
  awk '{ s += $1 ? int(($1 + 1023) / 1024) : 1 } END { print s }')
(cd "$STAGE" && find usr -type f -printf '%P\n' | LC_ALL=C sort | sed 's|^|usr/|' | xargs md5sum) >"$STAGE/DEBIAN/md5sums"
cat >"$STAGE/DEBIAN/control" <<EOF
Package: quibbet
Version: $VERSION
Architecture: $ARCH
Maintainer: $(dpkg-parsechangelog -l package-linux/changelog -SMaintainer)
Installed-Size: $size
Depends: $shlibs, fonts-unifont
Section: games
Priority: optional
Description: arcade game: hit the cats, rabbits and moles that pop out of holes
 Quibbet is a one-minute arcade round played with the mouse: targets pop
 out of ten holes for a moment, and you hit them with a squeaky hammer
 before they are gone. Crowned cats are worth the most, rabbits and moles
 less, and the red spiky bomb costs a point.
 .
 Hits fill the power gauge; when it is full a gold star coin flies across
 the screen, and hitting it starts a frenzy in which every hole fills and
 the clock stops until the gauge runs dry.
EOF

DEB=$BUILD/quibbet_${VERSION}_$ARCH.deb
for old in "$BUILD"/quibbet_*.deb; do  # only the current version's package stays
  [ "$old" = "$DEB" ] || rm -f "$old"
done
dpkg-deb --root-owner-group -Zxz --build "$STAGE" "$DEB.new" >/dev/null
# Left alone when nothing changed, so its time stamp tells when it last did.
if cmp -s "$DEB.new" "$DEB"; then rm "$DEB.new"; else mv "$DEB.new" "$DEB"; fi
echo "package-linux: $DEB ($(du -k "$DEB" | cut -f1) KiB)" >&2
