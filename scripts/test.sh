#!/usr/bin/env bash
# Builds everything and runs every test: native suites (ctest, including the
# real-app end-to-end tests), interface unit tests (vitest) and browser
# end-to-end tests, inside a private desktop session with its own keyring.
set -euo pipefail
cd "$(dirname "$0")/.."
# One full run at a time on a machine: the real-app tests time whole desktop
# sessions, and two runs side by side starve each other into time-outs.
# The lock is held by flock itself (-o), never by a process the run leaves behind.
if [ -z "${VANTREL_TEST_LOCKED:-}" ]; then
  lock="${TMPDIR:-/tmp}/vantrel-test.lock"
  flock -n -o "$lock" true || echo "test: waiting for another test run on this machine to finish"
  VANTREL_TEST_LOCKED=1 exec flock -o "$lock" "$PWD/scripts/test.sh" "$@"
fi
# The test build fails on a compiler warning.
BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} VANTREL_WARNINGS_AS_ERRORS=ON scripts/build.sh
status=0
echo "== formatting"
scripts/format.sh --check || status=1
echo "== native static analysis"
scripts/tidy.sh || status=1
echo "== native tests"
scripts/session.sh ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j2 -E '^app_' || status=1
# A failing real-app test is run once more and its first failure stays in the
# log: they drive a whole desktop session with its own timing, which a heavily
# loaded machine can stretch past a test's patience. Unit tests get no second
# chance, so a flaky one shows.
scripts/session.sh ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -R '^app_' --repeat until-pass:2 ||
  status=1
echo "== interface unit tests"
(cd ui && npm run --silent typecheck && npm run --silent lint && npx vitest run) || status=1
if ls ui/e2e/*.e2e.ts >/dev/null 2>&1; then
  echo "== browser end-to-end tests"
  (cd ui && npm run --silent e2e) || status=1
fi
exit $status
