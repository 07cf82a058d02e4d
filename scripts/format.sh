#!/usr/bin/env bash
# Formats the code: Prettier for the interface and the JavaScript tools,
# clang-format for C++. `--check` changes nothing and fails on a file that
# is not formatted (the test command runs it so).
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
[ "${1:-}" = --check ] && check=1

mapfile -t cpp < <(git ls-files -- '*.cpp' '*.hpp' '*.h' '*.cc')
prettier=(ui/node_modules/.bin/prettier --log-level warn)
status=0
if ((check)); then
  clang-format --style=file --dry-run -Werror "${cpp[@]}" || status=1
  "${prettier[@]}" --check ui tests bench testkit || status=1
  ((status)) && echo "format: run scripts/format.sh to rewrite the files above" >&2
else
  clang-format --style=file -i "${cpp[@]}"
  "${prettier[@]}" --write ui tests bench testkit >/dev/null
fi
exit $status
