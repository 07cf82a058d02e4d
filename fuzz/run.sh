#!/usr/bin/env bash
# Runs each fuzz target for a fixed number of executions from fresh seeds.
#   fuzz/run.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR [RUNS]}
runs=${2:-1000000}
work=$(mktemp -d /tmp/vantrel-fuzz.XXXXXX)
"$build/fuzz/fuzz_seeds" "$work/seeds"
mkdir -p "$work/seeds/utf8"
printf '{"m":"Caf\xc3\xa9 \xe2\x82\xbf \xf0\x9f\x92\xb0"}' >"$work/seeds/utf8/0"
for target in backup_file state_file key_text utf8; do
  mkdir -p "$work/corpus/$target"
  echo "== fuzz_$target: $runs runs"
  log="$work/$target.log"
  if ! "$build/fuzz/fuzz_$target" -runs="$runs" -max_len=4096 -print_final_stats=1 \
       "$work/corpus/$target" "$work/seeds/$target" >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz_$target FAILED; log: $log"
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss)' "$log"
done
echo "corpus and logs in $work"
