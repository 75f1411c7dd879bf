#!/usr/bin/env bash
# make fuzz: builds the libFuzzer targets with clang (installed on demand)
# in their own build folder and runs each in turn for SECONDS seconds on a
# working copy of its seed corpus. Crashes land in BUILD/crashes/<target>/.
# Usage: scripts/fuzz.sh BUILD SECONDS [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-60}
shift 2 || true

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "fuzz: installing clang and libclang-rt-14-dev"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get install -y --no-install-recommends clang libclang-rt-14-dev >/dev/null
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-O1 -fno-omit-frame-pointer" -DDUNGEON_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$t")"); done
fi
status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t" crashes="$build/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  # No leak, no allocation above 1 GiB, no input slower than 10 s.
  if ! "$build/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 \
      -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus" "fuzz/corpus/$t" >"$build/$t.log" 2>&1; then
    status=1
    echo "$t: FAILED, see $build/$t.log and $crashes/"
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$' || echo "?")
  echo "$t: $runs executions in ${seconds} s"
done
exit $status
