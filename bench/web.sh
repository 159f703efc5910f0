#!/usr/bin/env bash
# The web build's figures (bench/web_bench.js) in Debian's headless chromium: builds the
# site (./package-web.sh), then measures it twice. Run by hand, as root on Debian 12; about
# two minutes once the web libraries are built.
set -euo pipefail
cd "$(dirname "$0")/.."
./package-web.sh
tests/web/install.sh
NODE_PATH=$PWD/tests/web/node_modules node bench/web_bench.js build/web/site
