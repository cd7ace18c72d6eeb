#!/usr/bin/env bash
# Checks that the C++ sources of the folders below are laid out as .clang-format says;
# prints every place that differs and fails if there is one. Folders are searched for
# *.h, *.cpp, *.cu and *.c. To bring more of the tree under the check, format it
# (clang-format -i FILE...), add its folder to `formatted` and drop its files from
# `pending`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

formatted=(
  src/api
  src/dataio
  src/frame
  src/graph
  src/gui
  src/jsv
  src/Kessil
  src/model
  src/results
  src/main_results.cpp
  src/main_setup.cpp
  src/main_simulation.cpp
  tests/common
  tests/dataio
  tests/datarows
  tests/frame
  tests/gui
  tests/jsv
  tests/model
  tests/results
  tests/rivers
  tests/safety
)

# Files in those folders still in an earlier layout, until they are formatted (none now).
pending=()

files=()
while IFS= read -r file; do
  skip=no
  for p in "${pending[@]}"; do [[ "$file" == "$p" ]] && skip=yes; done
  if [[ $skip == no ]]; then files+=("$file"); fi
done < <(find "${formatted[@]}" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.cu' -o -name '*.c' \) | sort)

# Versions of clang-format lay code out differently: the check uses the one the
# layout was made with (scripts/packages.txt installs it).
clang_format="${CLANG_FORMAT:-clang-format-14}"
"$clang_format" --dry-run -Werror "${files[@]}"
echo "format check: ${#files[@]} files as .clang-format lays them out"
