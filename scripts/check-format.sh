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

# Files in those folders still in their earlier layout, to be formatted and dropped from
# here (the hand-kept tables of src/model and src/api want // clang-format off first).
pending=(
  src/Kessil/setup/parser/DataParser.cpp
  src/Kessil/setup/parser/KeyValueData.cpp
  src/api/Codes.h
  src/api/ContentList.h
  src/api/ICommandFileReader.h
  src/api/IH5Writer.h
  src/api/IProcessor.h
  src/api/ISetup.h
  src/api/ModelIDs.h
  src/dataio/Archive.cpp
  src/dataio/H5Base.cpp
  src/dataio/H5Handle.h
  src/dataio/H5Reader.cpp
  src/dataio/H5Writer.cpp
  src/dataio/H5Writer.h
  src/dataio/JSONReader.cpp
  src/dataio/JSONReader.h
  src/dataio/ResultReader.cpp
  src/dataio/ResultReader.h
  src/dataio/StagedFile.cpp
  src/dataio/XdmfWriter.cpp
  src/dataio/XdmfWriter.h
  src/frame/Check.cpp
  src/frame/Check.h
  src/frame/ThreadWaiting.cpp
  src/frame/TorrexCmdLine.cpp
  src/graph/DotBase.cpp
  src/graph/DotContent.cpp
  src/graph/DotModel.cpp
  src/graph/JsonFull.cpp
  src/graph/JsonFull.h
  src/jsv/Annotation.cpp
  src/jsv/Annotation.h
  src/jsv/JsonTypes.h
  src/jsv/OneOfKeywords.cpp
  src/jsv/SchemaValidator.h
  src/jsv/ValueKeywords.cpp
  src/main_results.cpp
  src/main_simulation.cpp
  src/model/Base.h
  src/model/Components.cpp
  src/model/Definitions.cpp
  src/model/Factory.cpp
  src/model/Map.h
  src/model/Model.cpp
  src/model/Parameter.h
  src/model/Relations.cpp
  src/model/Variable.h
  src/results/Results.cpp
  src/results/XdmfFormat.cpp
  src/results/XdmfFormat.h
  tests/common/DeclaredMesh.h
  tests/common/TempDir.h
  tests/common/TriangleMesh.h
  tests/dataio/test_h5.cpp
  tests/dataio/test_jsonreader.cpp
  tests/dataio/test_resultreader.cpp
  tests/dataio/test_xdmf.cpp
  tests/datarows/test_data_kernels.cpp
  tests/datarows/test_data_loops.cpp
  tests/datarows/test_setup_checks.cpp
  tests/frame/test_frame.cpp
  tests/jsv/test_annotations.cpp
  tests/jsv/test_messages.cpp
  tests/jsv/test_robustness.cpp
  tests/jsv/test_schemas.cpp
  tests/jsv/test_stream.cpp
  tests/model/test_components.cpp
  tests/model/test_factory.cpp
  tests/model/test_model.cpp
  tests/model/test_paths.cpp
  tests/model/test_tables.cpp
  tests/results/test_pipeline.cpp
  tests/results/test_results.cpp
  tests/results/test_singleton.cpp
  tests/rivers/River.h
  tests/rivers/test_balance.cpp
  tests/rivers/test_continuation.cpp
  tests/rivers/test_rivers.cpp
  tests/safety/test_failures.cpp
  tests/safety/test_fuzz.cpp
  tests/safety/test_mesh_reader.cpp
  tests/safety/test_newcomer.cpp
  tests/safety/test_outputs.cpp
  tests/safety/test_values.cpp
  tests/safety/test_write_faults.cpp
)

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
