#!/usr/bin/env bash
# Builds everything and starts the app. Without a display it runs the app under
# Xvfb in a private session, saves a screenshot of the window and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
APP=build/src/lib/vantrel
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$APP" "$@"
fi
mkdir -p out
SHOT="$PWD/out/vantrel-window.png"
scripts/session.sh bash -c '
  "$0" & pid=$!
  sleep "${VANTREL_SHOT_DELAY:-6}"
  import -window root "$1"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
' "$PWD/$APP" "$SHOT"
echo "No display: ran the app under Xvfb; screenshot of the window saved to $SHOT"
