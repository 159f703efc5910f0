#!/usr/bin/env bash
# The web_window_test test: plays the web build (build/web/site, made by ./package-web.sh) in
# Debian's headless chromium and firefox-esr and in WebKitGTK, on an Xvfb of its own, with
# tests/web/browser_test.js.
#   tests/web/web_window_test.sh PROJECT_ROOT SHOTS_DIR [ENGINE...]
set -euo pipefail
root=$1 shots=$2
shift 2
site=$root/build/web/site
"$root/tests/web/install.sh"
if [ ! -f "$site/index.html" ] || [ ! -f "$site/quibbet.wasm" ]; then
  echo "web_window_test: no web build in $site: run ./package-web.sh (./test.sh does, log in build/test/package-web.log)" >&2
  exit 1
fi
. "$root/tests/lib_display.sh"
start_xvfb -screen 0 1920x1080x24  # WebKit's window
cd "$root/tests/web"
node browser_test.js "$site" "$root/tool" "$shots" "$@"
