#!/usr/bin/env bash
# The web_window_test test: plays the web build (build/web/site, made by ./package-web.sh) in
# Debian's headless chromium with tests/web/browser_test.js.
#   tests/web/web_window_test.sh PROJECT_ROOT SHOTS_DIR
set -euo pipefail
root=$1 shots=$2
site=$root/build/web/site
"$root/tests/web/install.sh"
if [ ! -f "$site/index.html" ] || [ ! -f "$site/quibbet.wasm" ]; then
  echo "web_window_test: no web build in $site: run ./package-web.sh (./test.sh does, log in build/test/package-web.log)" >&2
  exit 1
fi
cd "$root/tests/web"
exec node browser_test.js "$site" "$root/tool" "$shots"
