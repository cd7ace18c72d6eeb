#!/usr/bin/env bash
# Runs an example scenario through the whole pipeline: installs missing packages, builds the
# programs, then setup (setup.h5), simulation with the OpenMP build (results.h5) and export
# (results.xdmf with results_aux.h5) in the scenario's folder, and prints where the XDMF file
# is for a viewer.
#
#     bash scripts/run-example.sh [river|dambreak|channel|riverbed]      (default: river)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="${TORREX_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" \
  --target QZv3_Velmaro_setup QZv3_Velmaro_omp QZv3_Velmaro_results
name="${1:-river}"
case "$name" in
  river|dambreak|channel|riverbed) ;;
  *) echo " -> unknown example <$name>: river, dambreak, channel or riverbed" >&2; exit 1 ;;
esac
scenario="$root/examples/$name"
cd "$scenario"
"$build/bin/QZv3_Velmaro_setup" --file model.json --output setup.h5 --nthreads "$(nproc)"
# One thread: meshes of a few thousand cells are done faster by one thread than by many.
"$build/bin/QZv3_Velmaro_omp" --progress --file simulation.json --runfile setup.h5 \
  --output results.h5 --nthreads 1
"$build/bin/QZv3_Velmaro_results" --file results.json --results results.h5 --output results.xdmf
echo " -> open $scenario/results.xdmf in an XDMF viewer (for example: paraview $scenario/results.xdmf)"
