#!/usr/bin/env bash
# Installs what driving the web build in the browsers needs, when missing: Debian's chromium,
# firefox-esr and WebKitGTK's driver (scripts/packages.sh), node with npm, and the pinned
# puppeteer-core in tests/web/node_modules (npm ci, with its browser download off). Used by
# tests/web/web_window_test.sh and bench/web.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tests/web
. "$root/scripts/packages.sh"
"$root/scripts/ensure-packages.sh" "${WEB_TEST_PACKAGES[@]}"
command -v npm >/dev/null || "$root/scripts/ensure-packages.sh" nodejs npm
# npm ci again only when the lock file changed since the last install.
stamp=$here/node_modules/.installed-lock.json
if ! cmp -s "$here/package-lock.json" "$stamp"; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$here" --no-audit --no-fund --loglevel=error
  cp "$here/package-lock.json" "$stamp"
fi
