#!/usr/bin/env bash
# Configures and builds one configuration: "normal" into build/, "asan" into build/asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
config="${1:-${TARVEL_CONFIG:-normal}}"
case "$config" in
  normal) dir=build; flags=() ;;
  asan) dir=build/asan; flags=(-DTARVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
  *) echo "unknown configuration: $config (normal or asan)" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "$dir"
