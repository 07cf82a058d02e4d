#!/usr/bin/env bash
# Runs a command inside a private desktop session: its own HOME and data folder,
# an X server (Xvfb) when there is no display, a private D-Bus session and an
# unlocked gnome-keyring providing the Secret Service.
set -euo pipefail
if [ "${VANTREL_IN_SESSION:-}" != 1 ]; then
  export VANTREL_IN_SESSION=1
  SESSION_HOME=$(mktemp -d /tmp/vantrel-session.XXXXXX)
  export HOME="$SESSION_HOME" XDG_DATA_HOME="$SESSION_HOME/.local/share" \
         XDG_CONFIG_HOME="$SESSION_HOME/.config" XDG_CACHE_HOME="$SESSION_HOME/.cache"
  export XDG_RUNTIME_DIR="$SESSION_HOME/run"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  export NO_AT_BRIDGE=1 LIBGL_ALWAYS_SOFTWARE=1
  # Helper processes of the web view may still be writing caches for a moment.
  trap 'rm -rf "$SESSION_HOME" 2>/dev/null || { sleep 1; rm -rf "$SESSION_HOME" 2>/dev/null; } || true' EXIT
  # The session bus, the accessibility bus it starts and that bus's registry
  # report every service they start, and that they cannot raise their file
  # limit: what they print goes to a log of the session's own, shown if the
  # command fails.
  bus_log="$SESSION_HOME/dbus.log"
  printf '#!/bin/sh\nexec dbus-daemon "$@" >>"%s" 2>&1\n' "$bus_log" >"$SESSION_HOME/dbus-daemon"
  chmod +x "$SESSION_HOME/dbus-daemon"
  bus=(dbus-run-session --dbus-daemon="$SESSION_HOME/dbus-daemon" --)
  status=0
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1920x1080x24" "${bus[@]}" "$0" "$@" || status=$?
  else
    "${bus[@]}" "$0" "$@" || status=$?
  fi
  if ((status)) && [ -s "$bus_log" ]; then
    echo "session: the command failed (exit $status); the D-Bus session's log:" >&2
    cat "$bus_log" >&2
  fi
  exit $status
fi
# Inside the D-Bus session: a keyring with a non-empty password so that the
# default collection exists, unlocked.
eval "$(printf 'vantrel-test' | gnome-keyring-daemon --unlock --components=secrets)" >/dev/null
export GNOME_KEYRING_CONTROL
exec "$@"
