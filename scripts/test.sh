#!/usr/bin/env bash
# Installs what is missing, checks the source layout, builds everything and runs the
# whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/check-format.sh"
build="${TORREX_BUILD_DIR:-$root/build}"
jobs="$(nproc)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORREX_WARNINGS_AS_ERRORS=ON
# The GPU programs first where nvcc exists, with their nvcc command lines in the log.
if grep -q '^TORREX_HAVE_CUDA:INTERNAL=ON' "$build/CMakeCache.txt"; then
  log="$build/gpu-build.log"
  cmake --build "$build" --parallel "$jobs" --verbose --target torrex_gpu_programs >"$log" 2>&1 || { cat "$log"; exit 1; }
  grep -F 'nvcc' "$log" | grep -F -- '.cu' || true
fi
cmake --build "$build" --parallel "$jobs"
cd "$build"
ctest --output-on-failure --parallel "$jobs" --timeout 900
