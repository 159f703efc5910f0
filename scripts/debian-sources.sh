# Builds libraries from Debian 12's own source packages into a prefix, once: sourced by
# package-windows/build-deps.sh and package-web/build-deps.sh, which set these before
# sourcing it:
#   BUILD     the build dir (absolute)
#   PACKAGES  the source packages they will build
#   TOOLS     the Debian packages the builds need
#   LOG_TAG   the prefix of this script's messages
# and then call `prepare_apt`, `build PKG OPTIONS FUNCTION DEPS...` and `licences PKG FILES...`.
#
# Layout under the build dir:
#   src/<package>/   downloaded source packages (.dsc and tarballs), kept as a cache
#   obj/<package>/   unpacked, patched tree the library is built in; wiped before each build
#   prefix/          include/, lib/*.a, lib/pkgconfig/*.pc, bin/sdl2-config
#   prefix/share/licenses/<package>/  its licence files and Debian copyright
#   prefix/.stamps/<package>  what was built (source version and options); a matching
#                    stamp, newer than those of the libraries it depends on, skips it
# Needs root only when something has to be installed or fetched (apt-get update at most
# once); adds deb-src entries to apt's sources when there are none.

SRC=$BUILD/src
OBJ=$BUILD/obj
PREFIX=$BUILD/prefix
STAMPS=$PREFIX/.stamps  # inside the prefix: a removed prefix rebuilds everything
JOBS=$(nproc)
mkdir -p "$BUILD"

log() { printf '%s: %s\n' "$LOG_TAG" "$*" >&2; }

# ---------------------------------------------------------------- apt: tools and deb-src
APT_UPDATED=0
apt_update_once() {
  [ "$APT_UPDATED" = 1 ] && return 0
  log "apt-get update"
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  APT_UPDATED=1
}

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    log "must run as root to $1"
    exit 1
  fi
}

ensure_tools() {
  local missing=() p
  for p in "${TOOLS[@]}"; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  need_root "install ${missing[*]}"
  apt_update_once
  log "installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
}

# True when some active apt source already has a deb-src entry.
have_deb_src() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && grep -Eq '^[[:space:]]*deb-src[[:space:]]' "$f" && return 0
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -Eq '^[[:space:]]*Types:.*deb-src' "$f" && return 0
  done
  return 1
}

# Adds a deb-src twin of every Debian bookworm entry (same mirror, suites and keyring), in
# a file of its own; the existing files are left alone. deb822 stanzas are copied with
# "Types: deb-src", one-line entries get a matching deb-src line. Entries whose URI does not
# name Debian (other vendors' repositories) are not copied.
ADDED_SRC=/etc/apt/sources.list.d/quibbet-deb-src
add_deb_src() {
  need_root "add deb-src entries to apt's sources"
  local f found=0
  : >"$ADDED_SRC.sources.tmp"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Paragraph mode: one stanza per record; keep Debian's of type deb for bookworm.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)[Tt]ypes:[^\n]*deb/ && /(^|\n)[Ss]uites:[^\n]*bookworm/ &&
         /(^|\n)URIs:[^\n]*debian/ {
           s = $0
           gsub(/(^|\n)#[^\n]*/, "", s)                 # drop comment lines
           sub(/^\n/, "", s)
           sub(/[Tt]ypes:[^\n]*/, "Types: deb-src", s)
           print s
         }' "$f" >>"$ADDED_SRC.sources.tmp"
  done
  if [ -s "$ADDED_SRC.sources.tmp" ]; then
    mv "$ADDED_SRC.sources.tmp" "$ADDED_SRC.sources"
    found=1
  else
    rm -f "$ADDED_SRC.sources.tmp"
  fi
  : >"$ADDED_SRC.list.tmp"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" && / bookworm/ && /debian/ { $1 = "deb-src"; print }' "$f" \
      >>"$ADDED_SRC.list.tmp"
  done
  if [ -s "$ADDED_SRC.list.tmp" ]; then
    mv "$ADDED_SRC.list.tmp" "$ADDED_SRC.list"
    found=1
  else
    rm -f "$ADDED_SRC.list.tmp"
  fi
  if [ "$found" = 0 ]; then  # no bookworm entry to mirror
    echo "deb-src http://deb.debian.org/debian bookworm main" >"$ADDED_SRC.list"
  fi
  log "added deb-src entries: $(ls "$ADDED_SRC".* | tr '\n' ' ')"
}

# Makes `apt-get source` work for the packages not fetched yet: deb-src entries present
# (added before any apt-get update) and their indices fetched (one update at most).
prepare_apt() {
  local p need_fetch=0
  for p in "${PACKAGES[@]}"; do
    [ -n "$(dsc_of "$p")" ] || need_fetch=1
  done
  if [ "$need_fetch" = 1 ] && ! have_deb_src; then
    add_deb_src
  fi
  ensure_tools
  # grep -c reads to the end: grep -q would stop at the first line, and under pipefail
  # apt-cache could then die of SIGPIPE, failing the check though the source was there.
  if [ "$need_fetch" = 1 ] && [ "$(apt-cache showsrc "${PACKAGES[0]}" 2>/dev/null | grep -c '^Package:')" = 0 ]; then
    need_root "fetch apt's source indices"
    apt_update_once
  fi
  return 0
}

# ---------------------------------------------------------------- source packages
# fetch PKG: downloads Debian's source package PKG into src/PKG once.
fetch() {
  local pkg=$1 dir=$SRC/$1
  if ! compgen -G "$dir/*.dsc" >/dev/null; then
    log "fetching source package $pkg"
    rm -rf "$dir.part"
    mkdir -p "$dir.part"
    (cd "$dir.part" && apt-get source -qq --download-only "$pkg")
    rm -rf "$dir"
    mv "$dir.part" "$dir"
  fi
}

dsc_of() { local dscs=("$SRC/$1"/*.dsc); [ -e "${dscs[0]}" ] && echo "${dscs[0]}" || true; }

# version PKG: the version of the fetched source package.
version() { awk '/^Version: / {print $2; exit}' "$(dsc_of "$1")"; }

# unpack PKG: a fresh, patched tree in obj/PKG; prints its path.
unpack() {
  local pkg=$1 dir=$OBJ/$1
  rm -rf "$dir"
  mkdir -p "$OBJ"
  dpkg-source --no-check -q -x "$(dsc_of "$pkg")" "$dir" >&2
  echo "$dir"
}

# ---------------------------------------------------------------- building
export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig
export PKG_CONFIG_PATH=
export PKG_CONFIG=pkg-config
export PATH=$PREFIX/bin:$PATH

# up_to_date PKG WANT DEPS...: PKG's stamp records WANT and is newer than its deps' stamps.
up_to_date() {
  local stamp=$STAMPS/$1 want=$2 dep
  shift 2
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] || return 1
  for dep in "$@"; do
    [ "$stamp" -nt "$STAMPS/$dep" ] || return 1
  done
}

# build PKG OPTIONS FUNCTION DEPS...: runs FUNCTION in a fresh tree of PKG unless its stamp
# says this version was built with these options after the libraries it depends on.
build() {
  local pkg=$1 want=$2 fn=$3 stamp=$STAMPS/$1
  shift 3
  fetch "$pkg"
  want="$(version "$pkg") $want"
  if up_to_date "$pkg" "$want" "$@"; then
    log "$pkg $(version "$pkg"): already built"
    return 0
  fi
  log "$pkg $(version "$pkg"): building"
  local tree t0=$SECONDS
  tree=$(unpack "$pkg")
  rm -f "$stamp"
  # Not "( ... ) || handler": errexit is off inside a command list like that.
  local rc
  set +e
  (set -e; cd "$tree"; "$fn") >"$OBJ/$pkg.log" 2>&1
  rc=$?
  set -e
  if [ "$rc" -ne 0 ]; then
    log "$pkg failed; last lines of $OBJ/$pkg.log:"
    tail -n 40 "$OBJ/$pkg.log" >&2
    exit 1
  fi
  mkdir -p "$STAMPS"
  printf '%s' "$want" >"$stamp"
  log "$pkg: built in $((SECONDS - t0)) s"
}

# licences PKG FILE...: copies FILEs of PKG's source tree and its debian/copyright into
# prefix/share/licenses/PKG, for shipping beside a program that links PKG statically.
# Taken from the tree the library was built in, or from a fresh unpack when that is gone.
licences() {
  local pkg=$1 dest=$PREFIX/share/licenses/$1 tree=$OBJ/$1 want f
  shift
  want=$(version "$pkg")
  [ -f "$dest/.version" ] && [ "$(cat "$dest/.version")" = "$want" ] && return 0
  [ -f "$tree/debian/copyright" ] || tree=$(unpack "$pkg")
  rm -rf "$dest"
  mkdir -p "$dest"
  for f in "$@" debian/copyright; do
    [ -f "$tree/$f" ] || { log "$pkg: no $f in its source"; exit 1; }
    install -m 644 "$tree/$f" "$dest/"
  done
  printf '%s' "$want" >"$dest/.version"
}

# ---------------------------------------------------------------- the libraries' options
# The Windows build's FreeType and SDL2_ttf (the web draws glyphs rendered at build time).
FREETYPE_OPTS=(--with-zlib=no --with-bzip2=no --with-png=no --with-harfbuzz=no --with-brotli=no)
TTF_OPTS=(--disable-harfbuzz --disable-freetype-builtin --disable-harfbuzz-builtin)

# Debian's SDL2_ttf tarball has no generated configure.
autoreconf_ttf() { autoreconf -fi; }

# licences_of PKG...: licences() of each library, with the licence files it ships.
licences_of() {
  local pkg
  for pkg in "$@"; do
    case $pkg in
      freetype) licences freetype LICENSE.TXT docs/FTL.TXT ;;
      libsdl2 | libsdl2-ttf) licences "$pkg" LICENSE.txt ;;
      *) log "no licence files known for $pkg"; exit 1 ;;
    esac
  done
}
