# Sourced by the Linux package's tests: make_deb builds the package with package-linux.sh
# (seconds when it is up to date) and sets DEB to it. Needs PROJECT_ROOT, WORK and fail.
make_deb() {
  echo "== package"
  if ! "$PROJECT_ROOT/package-linux.sh" >"$WORK/package.log" 2>&1; then
    tail -n 60 "$WORK/package.log" >&2
    fail "package-linux.sh failed"
  fi
  local debs=("$PROJECT_ROOT"/build/linux/quibbet_*_"$(dpkg --print-architecture)".deb)
  [ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "not one package in build/linux: ${debs[*]}"
  DEB=${debs[0]}
}
