#!/usr/bin/env bash
# Store benchmarks next to their references, in one run on this machine:
#   seal / open_sealed       vs  openssl speed -evp aes-256-gcm (1 MiB blocks)
#   store_save 1 MB, 20 MB   (absolute; includes fsync of the file and the folder)
#   store_load 1 MB, 20 MB   (absolute)
#   backup_export 1 MB       vs  the argon2 tool at m=64 MiB, t=3, p=1
# Usage: bench/store/compare.sh [BUILD_DIR]   (default build-store)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-store}
bench="$build/bench/store/store_bench"
out=$(mktemp -d /tmp/vantrel-bench.XXXXXX)
trap 'rm -rf "$out"' EXIT

"$bench" --benchmark_format=json --benchmark_out="$out/store.json" \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true >/dev/null

openssl speed -seconds 3 -bytes 1048576 -evp aes-256-gcm 2>/dev/null | tail -1 >"$out/enc.txt"
openssl speed -seconds 3 -bytes 1048576 -decrypt -evp aes-256-gcm 2>/dev/null | tail -1 >"$out/dec.txt"

# The same seal+open pair with glibc's default heap (the bench otherwise sets
# it up as the app does): this machine's page faults are slow, and freeing two
# 1 MiB buffers trims the heap every round.
VANTREL_DEFAULT_HEAP=1 \
  "$bench" --benchmark_filter=BM_SealOpen --benchmark_format=json \
  --benchmark_out="$out/notrim.json" >/dev/null

# The reference derivation; CPU time of the children, as the machine is shared.
runs=10
( for _ in $(seq $runs); do
    printf 'correct horse battery' | argon2 0123456789abcdef -id -m 16 -t 3 -p 1 -l 32 -r >/dev/null
  done
  times ) | tail -1 >"$out/argon2.txt"
echo "$runs" >>"$out/argon2.txt"

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
rows = {b["run_name"]: b for b in json.load(open(f"{out}/store.json"))["benchmarks"]
        if b.get("aggregate_name") == "median"}
def mbps(name): return rows[name]["bytes_per_second"] / 1e6
def ms(name):
    b = rows[name]; scale = {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale
def openssl(path):  # "AES-256-GCM  <rate>k" in 1000s of bytes per second
    return float(open(path).read().split()[-1].rstrip("k")) * 1000 / 1e6
enc, dec = openssl(f"{out}/enc.txt"), openssl(f"{out}/dec.txt")
def seconds(t):  # bash `times`: 0m1.234s
    m, sec = t.rstrip("s").split("m")
    return int(m) * 60 + float(sec)
user, sys_, runs = open(f"{out}/argon2.txt").read().split()
argon2_ms = (seconds(user) + seconds(sys_)) * 1000 / int(runs)
seal, open_ = mbps("BM_Seal/1048576"), mbps("BM_Open/1048576")
b = rows["BM_BackupExport/1048576/min_time:3.000/real_time"]
export = b["cpu_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[b["time_unit"]]
print(f"seal        {seal:9.0f} MB/s   openssl enc {enc:9.0f} MB/s   ratio {enc/seal:.2f}x")
print(f"open_sealed {open_:9.0f} MB/s   openssl dec {dec:9.0f} MB/s   ratio {dec/open_:.2f}x")
# One seal plus one open of 1 MiB against openssl's time for the same two passes.
pair = 1.048576 / mbps("BM_SealOpen/1048576") * 1000
ref = (1.048576 / enc + 1.048576 / dec) * 1000
print(f"seal+open   {pair:9.2f} ms/MiB openssl enc+dec {ref:5.2f} ms/MiB  ratio {pair/ref:.2f}x")
notrim = [b for b in json.load(open(f"{out}/notrim.json"))["benchmarks"]][0]
pair_nt = 1.048576 / (notrim["bytes_per_second"] / 1e6) * 1000
print(f"  glibc's default heap {pair_nt:5.2f} ms/MiB                      ratio {pair_nt/ref:.2f}x")
for size in ("1048576", "20971520"):
    print(f"store_save {int(size)//1048576:>2} MiB  {ms(f'BM_StoreSave/{size}/real_time'):8.1f} ms")
    print(f"store_load {int(size)//1048576:>2} MiB  {ms(f'BM_StoreLoad/{size}/real_time'):8.1f} ms")
print(f"backup_export 1 MiB {export:8.1f} ms CPU   argon2 tool {argon2_ms:8.1f} ms CPU   ratio {export/argon2_ms:.2f}x")
PY
