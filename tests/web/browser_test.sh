#!/usr/bin/env bash
# The web_window test: plays the web build (build/web/site, made by ./package-web.sh) in
# Debian's headless chromium with tests/web/browser_test.js. Installs chromium and node
# when missing, and the pinned puppeteer-core (never a browser of its own) with npm ci.
#   tests/web/browser_test.sh PROJECT_ROOT SHOTS_DIR
set -euo pipefail
root=$1 shots=$2
site=$root/build/web/site
here=$root/tests/web

. "$root/scripts/packages.sh"
"$root/scripts/ensure-packages.sh" "${WEB_TEST_PACKAGES[@]}"
command -v npm >/dev/null || "$root/scripts/ensure-packages.sh" nodejs npm
if [ ! -f "$site/index.html" ] || [ ! -f "$site/quibbet.wasm" ]; then
  echo "web_window: no web build in $site: run ./package-web.sh (./test.sh does, log in build/test/package-web.log)" >&2
  exit 1
fi
# npm ci again only when the lock file changed since the last install.
stamp=$here/node_modules/.installed-lock.json
if ! cmp -s "$here/package-lock.json" "$stamp"; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$here" --no-audit --no-fund --loglevel=error
  cp "$here/package-lock.json" "$stamp"
fi
cd "$here"
exec node browser_test.js "$site" "$root/tool" "$shots"
