#!/usr/bin/env bash
# Checks that every C++ source of the tree (*.h, *.cpp, *.cu, *.c under the folders
# below) is laid out as .clang-format says; prints every place that differs and fails if
# there is one. Tables kept by hand sit between // clang-format off and on; a file that
# must stay out for a while goes into `pending`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

formatted=(
  benchmarks
  src
  tests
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
