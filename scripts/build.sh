#!/usr/bin/env bash
# Builds the interface, then the native host and tools, which embed it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
(cd ui && npm run --silent build)
BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
BUILD_DIR=${BUILD_DIR:-build}
# The working build accepts --automation, for the real-app tests; install.sh
# and package.sh build without it (VANTREL_AUTOMATION=OFF).
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
  -DVANTREL_AUTOMATION="${VANTREL_AUTOMATION:-ON}" \
  -DVANTREL_WARNINGS_AS_ERRORS="${VANTREL_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
