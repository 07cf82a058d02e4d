#!/bin/sh
# The "system browser" of tests: set as the http(s) handler in a test HOME, it
# visits the address it is given like a browser would and hands a redirect to
# another scheme (the app's return address) to the system's handler for it.
# Each visit is appended to $VANTREL_TEST_BROWSER_LOG when that is set.
url="$1"
[ -n "$VANTREL_TEST_BROWSER_LOG" ] && printf '%s\n' "$url" >> "$VANTREL_TEST_BROWSER_LOG"
next=$(curl -s -o /dev/null -w '%{redirect_url}' --max-time 20 -- "$url") || exit 1
case "$next" in
  http:*|https:*|'') exit 0 ;;
  *) exec gio open "$next" ;;
esac
