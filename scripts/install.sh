#!/usr/bin/env bash
# Installs Vantrel for the current user (no root needed) and registers it with
# the desktop: the app-menu entry with its icon, and the handler of vantrel:
# links. `scripts/install.sh --uninstall` removes it again; your data and its
# key stay.
#
# Layout (an update unpacks a new version folder beside the running one, then
# switches the one `current` link; everything else points through it):
#   ~/.local/lib/vantrel/<version>/        the installed tree: bin/, share/
#   ~/.local/lib/vantrel/current           -> <version>
#   ~/.local/bin/vantrel, vantrel-backup   -> ~/.local/lib/vantrel/current/bin/...
#   $XDG_DATA_HOME/applications/app.vantrelbtc.desktop.desktop   (runs current/bin/vantrel)
#   $XDG_DATA_HOME/{icons,metainfo,man}/...  -> ~/.local/lib/vantrel/current/share/...
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/install.sh [--no-build]    build, then install for this user" >&2
  echo "       scripts/install.sh --uninstall     remove what the install put in place" >&2
  exit 2
}
mode=install build=1
for arg in "$@"; do
  case $arg in
    --no-build) build=0 ;;
    --uninstall) mode=uninstall ;;
    *) usage ;;
  esac
done

APP_ID=app.vantrelbtc.desktop
BUILD_DIR=${BUILD_DIR:-build}
BIN_HOME=${XDG_BIN_HOME:-$HOME/.local/bin}
APP_ROOT=$HOME/.local/lib/vantrel
DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}
CONFIG_HOME=${XDG_CONFIG_HOME:-$HOME/.config}
DESKTOP_FILE=$DATA_HOME/applications/$APP_ID.desktop
EXECUTABLES=(vantrel vantrel-backup)

die() {
  echo "install: $*" >&2
  exit 1
}

# The data files the desktop finds in $DATA_HOME, relative to share/.
shared_files() {
  (cd "$APP_ROOT/current/share" && find icons metainfo man -type f 2>/dev/null | sort)
}

# A symlink at $2 to $1; an existing file that is not a symlink is left alone.
place_link() {
  if [ -e "$2" ] && [ ! -L "$2" ]; then
    die "$2 exists and is not a link; move it away and run the install again"
  fi
  mkdir -p "$(dirname "$2")"
  ln -sfn "$1" "$2"
}

# Removes $1 when it is a link into the app folder.
remove_link() {
  if [ -L "$1" ] && [[ $(readlink "$1") == "$APP_ROOT"/* ]]; then
    rm -f "$1"
  fi
}

# A path as one argument of a desktop entry's Exec key: quoted, with the
# characters that quoting reserves escaped, "%" doubled, and then every
# backslash doubled once more for the key's string escaping.
exec_argument() {
  local s=$1
  s=${s//\\/\\\\}
  s=${s//\"/\\\"}
  s=${s//\`/\\\`}
  s=${s//\$/\\\$}
  s=${s//%/%%}
  s="\"$s\""
  printf '%s' "${s//\\/\\\\}"
}

refresh_desktop() {
  if command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$DATA_HOME/applications" || true
  fi
  local hicolor=$DATA_HOME/icons/hicolor
  if [ -d "$hicolor" ]; then
    # A theme cache that exists must list the new icons; without one the
    # folder's time tells the desktop to look again.
    if [ -f "$hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
      gtk-update-icon-cache -q -f -t "$hicolor" || true
    else
      touch "$hicolor"
    fi
  fi
}

uninstall() {
  for exe in "${EXECUTABLES[@]}"; do remove_link "$BIN_HOME/$exe"; done
  if [ -d "$APP_ROOT/current/share" ]; then
    while IFS= read -r f; do remove_link "$DATA_HOME/$f"; done < <(shared_files)
  fi
  rm -f "$DESKTOP_FILE"
  rm -rf "$APP_ROOT"
  # The scheme association; another app's, or a list of several, stays.
  if [ -f "$CONFIG_HOME/mimeapps.list" ]; then
    sed -i "/^x-scheme-handler\/vantrel=${APP_ID//./\\.}\.desktop;\?$/d" "$CONFIG_HOME/mimeapps.list"
  fi
  refresh_desktop
  echo "Vantrel is uninstalled."
  echo "Your data is kept: $DATA_HOME/$APP_ID (encrypted) and its key in the keyring."
  echo "To delete them too, use \"Erase & Start Over\" in the app's settings before uninstalling."
}

install() {
  [[ $HOME$DATA_HOME$BIN_HOME != *$'\n'* ]] || die "a folder name holds a line break"
  if ((build)); then VANTREL_AUTOMATION=OFF scripts/build.sh; fi
  [ -x "$BUILD_DIR/src/lib/vantrel" ] || die "$BUILD_DIR holds no build: run scripts/build.sh (or this without --no-build)"
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
  [ -n "$version" ] || die "no version in $BUILD_DIR/CMakeCache.txt"

  # Unpack beside the other versions, then switch `current` in one rename.
  mkdir -p "$APP_ROOT"
  stage=$(mktemp -d "$APP_ROOT/.install.XXXXXX")
  trap 'rm -rf "$stage"' EXIT
  cmake --install "$BUILD_DIR" --prefix "$stage/$version" --strip >/dev/null
  chmod 755 "$stage/$version"
  if [ -e "$APP_ROOT/$version" ]; then mv "$APP_ROOT/$version" "$stage/previous"; fi
  mv "$stage/$version" "$APP_ROOT/$version"
  ln -sfn "$version" "$stage/current"
  mv -T "$stage/current" "$APP_ROOT/current"
  # Older versions go; a window still open from one keeps running.
  for old in "$APP_ROOT"/*/; do
    old=${old%/}
    [ "${old##*/}" = "$version" ] || [ -L "$old" ] || rm -rf "$old"
  done

  for exe in "${EXECUTABLES[@]}"; do place_link "$APP_ROOT/current/bin/$exe" "$BIN_HOME/$exe"; done
  while IFS= read -r f; do place_link "$APP_ROOT/current/share/$f" "$DATA_HOME/$f"; done < <(shared_files)

  # The desktop entry runs the app by its full path (the desktop's PATH may
  # not hold ~/.local/bin), through `current`.
  local app=$APP_ROOT/current/bin/vantrel line
  mkdir -p "$DATA_HOME/applications"
  while IFS= read -r line; do
    case $line in
      Exec=*) printf 'Exec=%s %%u\n' "$(exec_argument "$app")" ;;
      TryExec=*) printf 'TryExec=%s\n' "${app//\\/\\\\}" ;;
      *) printf '%s\n' "$line" ;;
    esac
  done <"$APP_ROOT/current/share/applications/$APP_ID.desktop" >"$stage/entry"
  mv "$stage/entry" "$DESKTOP_FILE"
  chmod 644 "$DESKTOP_FILE"

  refresh_desktop
  # The default handler of vantrel: links.
  if command -v xdg-mime >/dev/null; then
    xdg-mime default "$APP_ID.desktop" x-scheme-handler/vantrel
  elif command -v gio >/dev/null; then
    gio mime x-scheme-handler/vantrel "$APP_ID.desktop" >/dev/null
  else
    echo "install: neither xdg-mime nor gio found: vantrel: links may open another handler" >&2
  fi

  echo "Vantrel $version is installed in $APP_ROOT/$version."
  echo "Start it from the app menu, or with: $BIN_HOME/vantrel"
  case ":$PATH:" in
    *":$BIN_HOME:"*) ;;
    *) echo "($BIN_HOME is not on your PATH; add it to start vantrel by name.)" ;;
  esac
  echo "Remove it with: scripts/install.sh --uninstall"
}

"$mode"
