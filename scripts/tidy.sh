#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the native sources in src/
# as the build compiles them, several files at a time. Needs a configured build
# (scripts/build.sh). Any finding fails the run.
#   scripts/tidy.sh [file...]     only these files
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
TIDY=${CLANG_TIDY:-clang-tidy-16}
if [ ! -f "$BUILD_DIR/compile_commands.json" ]; then
  echo "tidy: no $BUILD_DIR/compile_commands.json; run scripts/build.sh first" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The build is GCC's. Clang 16 calls C++23 c++2b and, as in the fuzz build,
# needs the concepts level libstdc++ checks before it offers std::expected.
# Compiler warnings are the build's business: -Werror is left out here.
sed -e 's/-std=c++23/-std=c++2b/g' -e 's/ -Werror\b//g' "$BUILD_DIR/compile_commands.json" >"$work/compile_commands.json"
if (($#)); then
  files=("$@")
else
  mapfile -t files < <(git ls-files 'src/*.cpp')
fi
status=0
printf '%s\n' "${files[@]}" |
  xargs -P"$(nproc)" -n4 "$TIDY" -p "$work" --quiet \
    --extra-arg-before=-U__cpp_concepts --extra-arg-before=-D__cpp_concepts=202002L >"$work/out" 2>&1 || status=$?
# clang-tidy counts what it hid in system headers; only findings are news.
grep -v -E '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated\.$' "$work/out" || true
if ((status)); then echo "tidy: findings above (checks in .clang-tidy)" >&2; fi
exit $status
