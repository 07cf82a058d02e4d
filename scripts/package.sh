#!/usr/bin/env bash
# Builds the Debian package: a system-wide install under /usr with the same
# layout as the per-user one (scripts/install.sh), its dependencies found by
# dpkg-shlibdeps. Writes out/vantrel-desktop_<version>_<arch>.deb (OUT_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
case ${1:-} in
  "") VANTREL_AUTOMATION=OFF scripts/build.sh ;;
  --no-build) ;;
  *) echo "usage: scripts/package.sh [--no-build]" >&2; exit 2 ;;
esac
BUILD_DIR=${BUILD_DIR:-build}
OUT_DIR=${OUT_DIR:-out}
mkdir -p "$OUT_DIR"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
for deb in "$work"/*.deb; do
  mv "$deb" "$OUT_DIR/"
  echo "$OUT_DIR/${deb##*/}"
done
