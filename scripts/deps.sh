#!/usr/bin/env bash
# Installs what building, running and testing need: Debian packages when missing,
# npm packages from the lockfile when it changed. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libwebkit2gtk-4.1-dev libgtk-3-dev libsecret-1-dev libargon2-dev libssl-dev
  libcurl4-openssl-dev nlohmann-json3-dev libbrotli-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  gnome-keyring libsecret-tools dbus dbus-x11 xvfb xauth imagemagick
  webkit2gtk-driver chromium argon2 fonts-dejavu-core fonts-noto-color-emoji xdotool
  # the web process sandbox
  bubblewrap
  nodejs
  # install and packaging: icons, desktop entry, metainfo, the .deb and its checks
  librsvg2-bin desktop-file-utils appstream xdg-utils libglib2.0-bin x11-utils
  dpkg-dev fakeroot file lintian
  # updates: unpacking release bundles; minisign only makes test keys and signatures
  libarchive-dev minisign
  # the code's formatting, checked by the test command
  clang-format
  # the native checks (.clang-tidy, scripts/tidy.sh): 16, as 14 cannot read std::expected
  clang-tidy-16
  # the real-app tests read the X clipboard back
  xclip
)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "deps: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages: reinstall only when the lockfile differs from the one installed.
stamp=ui/node_modules/.lock-stamp
if ! cmp -s ui/package-lock.json "$stamp" 2>/dev/null; then
  (cd ui && npm ci --no-audit --no-fund)
  cp ui/package-lock.json "$stamp"
fi
