// Material regions: names, count, cell membership and areas.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Velmaro/setup/processing/MeshReader.h"
#include "frame/Check.h"
#include "setup/Parallel.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {
// Checks the REGIONDEF elements against the materials of the mesh and derives the cells and areas
// of the regions from them. The name step makes sure that listed material ids exist and that no id
// belongs to two regions. The cell step then maps material to region and writes a pair of cell and
// region for each cell it finds, and the area step sums over those pairs. A region's number is its
// position in the name list, which equals its REGIONDEF index, so no element may be skipped while
// the setup stays valid.
const std::string REGIONDEF = "SETUP/DOMAIN/VELMARO_2D/GEOMETRY/REGIONDEF/";

// Element k of REGIONDEF as messages name it.
std::string regionEntry(int k) { return "SETUP/DOMAIN/VELMARO_2D/GEOMETRY/REGIONDEF[" + std::to_string(k) + "]"; }
}  // namespace

void processMATIDREGION_NAMES(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                              bool const& write) {
  if (!write) return;
  const std::vector<std::int32_t> matIds = meshOf(content)->matIds;
  std::string materials;
  for (const std::int32_t m : matIds) materials += (materials.empty() ? "" : ", ") + std::to_string(m);
  const int n = reader->getOptionalArrayLength(REGIONDEF);
  // Each fault is told and the next region still looked at, so that one run names them all.
  const auto refuse = [&valid](const std::string& why) {
    std::cerr << " -> " << why << std::endl;
    valid = false;
  };
  std::vector<std::string> names;
  std::vector<std::string> entryNames;
  std::map<std::string, int> entryOfName;
  std::map<std::int32_t, int> entryOfMaterial;
  for (int k = 0; k < n; ++k) {
    const std::string name = reader->getStringFromArray(REGIONDEF, k, "name", FoundFlag(valid));
    // Names are recorded even for refused elements, so that entryNames[k] belongs to element k
    // when a later message needs it.
    entryNames.push_back(name);
    const std::string region = "region '" + torrex::quoted(name) + "' (" + regionEntry(k) + ")";
    // Initial water, friction and fixed beds are set per region: a region without cells, a
    // name given twice or a cell in two regions would leave some of them unset or ambiguous.
    const std::vector<double> index = reader->getOptionalValueListFromArray(REGIONDEF, k, "index", {});
    if (index.empty()) refuse(region + " lists no material id in \"index\"");
    // emplace leaves an existing entry alone, so the map keeps the first element with this name
    // and the message can point to it.
    const auto named = entryOfName.emplace(name, k);
    const bool twice = !named.second;
    if (twice) refuse(region + " is defined twice: " + regionEntry(named.first->second) + " has the same name");
    for (double v : index) {
      // The list is read as doubles, while mesh materials are integers, so the id is converted
      // before it is compared.
      const auto m = static_cast<std::int32_t>(v);
      TORREX_CHECK(std::find(matIds.begin(), matIds.end(), m) != matIds.end(), "MatID <", v, "> in region '",
                   torrex::quoted(name), "' not valid: no element of the mesh has it (materials: ", materials, ")");
      // The first region that lists a material stays its owner. An id repeated within one region
      // passes, since the owner is then k itself, and a region already reported as a duplicate
      // name is not reported again for its materials.
      const auto listed = entryOfMaterial.emplace(m, k);
      if (!twice && !listed.second && listed.first->second != k)
        refuse("material id " + std::to_string(m) + " is listed by two regions, " + region + " and '" +
               torrex::quoted(entryNames[static_cast<std::size_t>(listed.first->second)]) + "' (" +
               regionEntry(listed.first->second) + "): a cell belongs to one region only");
    }
    // Once valid is false no further name is stored, though the checks go on. The stored names are
    // thus a leading part of REGIONDEF and their positions still match its indices.
    if (!valid) continue;
    std::cout << " -> found region: " << name << std::endl;
    names.push_back(name);
  }
  content->allocate(static_cast<unsigned int>(names.size()));
  for (unsigned int k = 0; k < names.size(); ++k) content->setStringInVector(k, names[k]);
}

void processNMATIDREGIONS(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  if (!write) return;
  const int n = static_cast<int>(content->getParent(ContentID::MATIDREGION_NAMES)->getLength());
  std::cout << " -> Number of cell regions: " << n << std::endl;
  content->allocate(1);
  content->setIntScalar(n);
}

void processCLREGION_INFO(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                          bool const& write) {
  if (!write) return;
  const unsigned int m = content->getParent(ContentID::MATIDREGION_NAMES)->getLength();
  MeshVL* mesh = meshOf(content);
  std::map<std::int32_t, int> regionOf;
  // Position k in the names is used directly as the REGIONDEF index, which relies on
  // processMATIDREGION_NAMES keeping the two aligned.
  for (unsigned int k = 0; k < m; ++k)
    for (double v : reader->getValueListFromArray(REGIONDEF, static_cast<int>(k), "index", FoundFlag(valid)))
      regionOf[static_cast<std::int32_t>(v)] = static_cast<int>(k);
  const std::size_t n = mesh->n_faces();
  // find leaves the map unchanged. The index operator would insert region 0 for a material that no
  // region lists, and its cells would wrongly join that region.
  auto region = [&](std::size_t c) { return regionOf.find(mesh->data(MeshVL::FaceHandle(static_cast<int>(c))).matid); };
  auto inRegion = [&](std::size_t c) { return region(c) != regionOf.end(); };
  // Rows are counted before they are written: the last entry of first is the total number of cells
  // in regions, which sizes the content. Cells whose material is unlisted get no row.
  const std::vector<std::size_t> first = countKept(n, inRegion);
  content->allocate(static_cast<unsigned int>(first.back()));
  emitKept(n, first, inRegion, [&](std::size_t r, std::size_t c) {
    content->setIntInArray(static_cast<unsigned int>(r), 0, static_cast<int>(c));
    content->setIntInArray(static_cast<unsigned int>(r), 1, region(c)->second);
  });
}

void processMATIDREGION_AREA(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  if (!write) return;
  const unsigned int m = content->getParent(ContentID::MATIDREGION_NAMES)->getLength();
  api::IContent* area = content->getParent(ContentID::CELLGEOMAREA);
  api::IContent* info = content->getParent(ContentID::CLREGION_INFO);
  // The sums start at zero because a region's cells can be scattered over the rows. Rows (4, 0),
  // (7, 1), (9, 0) with cell areas 2.0, 5.0 and 1.5 give 3.5 for region 0 and 5.0 for region 1.
  std::vector<double> sums(m, 0.0);
  for (unsigned int r = 0; r < info->getLength(); ++r)
    sums[static_cast<std::size_t>(info->getIntOfArray(r, 1))] +=
        area->getDoubleOfVector(static_cast<unsigned int>(info->getIntOfArray(r, 0)));
  content->allocate(m);
  for (unsigned int k = 0; k < m; ++k) content->setDoubleInVector(k, sums[k]);
}

}  // namespace setup
