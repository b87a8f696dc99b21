#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang's libFuzzer under the address and
# undefined-behaviour sanitizers into build/fuzz/, then runs each for SECONDS (first argument,
# or TARVEL_FUZZ_SECONDS, default 60) on a scratch copy of its corpus. Prints each target's
# executions; fails on any crash, sanitizer report, slow input (over 10 s) or memory past 2 GB,
# printing the fuzzer's report and the input that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-${TARVEL_FUZZ_SECONDS:-60}}"
command -v clang++ >/dev/null || { echo "fuzz: clang++ is not installed" >&2; exit 1; }
dir=build/fuzz
targets=(template expression patterns script packet settings prepared)
# The build's output goes to a log; when it fails, its errors are shown.
mkdir -p "$dir"
if ! { CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DTARVEL_FUZZ=ON \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$dir" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"; } >"$dir/build.log" 2>&1; then
  echo "fuzz: the fuzz targets do not build (full log: $dir/build.log)" >&2
  grep -E -A6 "error|FAILED|CMake Error" "$dir/build.log" | head -n 80 >&2
  exit 1
fi
export QT_QPA_PLATFORM=offscreen
status=0
for t in "${targets[@]}"; do
  work=$(mktemp -d "/tmp/tarvel-fuzz-$t-XXXXXX")
  mkdir "$work/corpus"
  if "$dir/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=20000 -print_final_stats=1 -artifact_prefix="$work/" \
      "$work/corpus" "tests/fuzz/corpus/$t" >"$work/log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
    echo "fuzz $t: ${runs:-?} executions, 0 crashes"
    rm -rf "$work"
  else
    echo "fuzz $t: FAILED (log and input in $work)"
    tail -n 80 "$work/log"
    status=1
  fi
done
exit "$status"
