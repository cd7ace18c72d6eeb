#!/usr/bin/env bash
# Runs the example channel scenario: installs missing packages, builds the programs and
# runs the setup on examples/channel (writes examples/channel/setup.h5).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="${TORREX_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target QZv3_Velmaro_setup
scenario="$root/examples/channel"
cd "$scenario"
"$build/src/setup/QZv3_Velmaro_setup" --file model.json --output setup.h5 --nthreads "$(nproc)"
