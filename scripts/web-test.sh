#!/usr/bin/env bash
# The browser build's tests in Debian's headless Chromium: installs the
# pinned npm packages of tests/web (playwright-core, no browser download;
# pngjs) into tests/web/node_modules, then runs the tests with node's test
# runner. Needs the web build (scripts/web-build.sh: build-web/site) and,
# for the screenshot comparison, the native build and its pack (build/).
# Usage: scripts/web-test.sh [--install-only] [NAME...]
#   NAME: week, continue, screens, failures (tests/web/NAME.test.mjs);
#   default all. SW_WEB_SITE, SW_NATIVE_BUILD point elsewhere;
#   SW_WEB_TEST_JOBS tests at once (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in node npm /usr/bin/chromium; do
  command -v "$tool" >/dev/null || { echo "web-test: $tool is missing (scripts/install-deps.sh --web installs it)" >&2; exit 1; }
done

install_only=0
if [ "${1:-}" = "--install-only" ]; then install_only=1; shift; fi

# npm ci starts from an empty node_modules each time; skip it when the
# lock file is the one installed last.
stamp=tests/web/node_modules/.lock-installed
if ! cmp -s tests/web/package-lock.json "$stamp" 2>/dev/null; then
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  cp tests/web/package-lock.json "$stamp"
fi
[ "$install_only" -eq 1 ] && exit 0

site="${SW_WEB_SITE:-build-web/site}"
[ -f "$site/index.html" ] || { echo "web-test: no web build in $site (scripts/web-build.sh)" >&2; exit 1; }

files=()
if [ $# -eq 0 ]; then
  files=(tests/web/*.test.mjs)
else
  for name in "$@"; do files+=("tests/web/$name.test.mjs"); done
fi
exec node --test --test-concurrency="${SW_WEB_TEST_JOBS:-2}" "${files[@]}"
