#!/usr/bin/env bash
# Builds everything and starts the app. Without a display it runs the app under
# Xvfb in a private session, saves a screenshot of the window and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
APP=${BUILD_DIR:-build}/src/lib/vantrel
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$APP" "$@"
fi
mkdir -p out
SHOT="$PWD/out/vantrel-window.png"
rm -f "$SHOT"
# The app reports each finished page load (VANTREL_TRACE_LOAD); the picture is
# taken once the start-up pages have loaded and settled.
scripts/session.sh bash -c '
  log=$(mktemp)
  # X screen grabs do not see composited GL output under Xvfb.
  WEBKIT_DISABLE_COMPOSITING_MODE=1 VANTREL_TRACE_LOAD=1 "$0" >"$log" 2>/dev/null & pid=$!
  for _ in $(seq 1 600); do
    grep -q "^load-finished" "$log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep "${VANTREL_SHOT_DELAY:-3}"
  import -window root "$1"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  rm -f "$log"
' "$PWD/$APP" "$SHOT" 2>/dev/null
if [ -s "$SHOT" ]; then
  echo "No display: ran the app under Xvfb; screenshot of the window saved to $SHOT"
else
  echo "No display: the app ran under Xvfb but no screenshot could be taken" >&2
  exit 1
fi
