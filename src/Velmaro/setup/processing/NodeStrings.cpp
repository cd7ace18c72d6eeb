// Nodestrings declared in the command file: names, edges along the line, signs, cells, lengths.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "Velmaro/setup/processing/Constants.h"
#include "Velmaro/setup/processing/MeshReader.h"
#include "frame/Check.h"
#include "model/Definitions.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {
// Turns the nodestrings declared under STRINGDEF into numbered rows of edges, signs, cells and
// lengths. The declared names are first filtered against the mesh, and a string's position in the
// filtered list becomes the row number i of the tables that follow. Sizes come from the names, the
// edge and sign tables are filled up to those sizes, and cells and lengths are then looked up
// through the edge table, so the parent contents have to be filled in that order. With write false
// the functions return at once.
const std::string nsRoot = "SETUP/DOMAIN/VELMARO_2D/GEOMETRY/STRINGDEF/";

// STRINGDEF element of each declared nodestring that the mesh has, in command-file order.
std::vector<int> declaredElements(api::ICommandFileReader* const& reader, MeshVL* mesh,
                                  std::vector<std::string>* names = nullptr) {
  std::vector<int> elements;
  const int n = reader->getOptionalArrayLength(nsRoot);
  for (int k = 0; k < n; ++k) {
    const std::string name = reader->getOptionalStringFromArray(nsRoot, k, "name", "");
    // Skipping keeps k as the STRINGDEF index, so positions in the result and in STRINGDEF can
    // differ. With A and C in the mesh but B not, the declarations A, B, C give elements {0, 2}
    // and names {A, C}.
    if (name.empty() || !mesh->nodeStringEdges.count(name)) continue;
    elements.push_back(k);
    if (names) names->push_back(name);
  }
  return elements;
}

// Fills row i, columns 0 .. L(i)-1, of a width-40 content from a per-edge value.
template <typename Value>
void perNodeStringEdge(api::IContent* const& content, Value value) {
  api::IContent* sizes = content->getParent(ContentID::NODESTRG_LISTSIZE);
  // One row is allocated per nodestring. Columns from L on are not written here, so readers have
  // to stop at the size held in NODESTRG_LISTSIZE.
  content->allocate(sizes->getLength());
  for (unsigned int i = 0; i < sizes->getLength(); ++i) {
    const int L = sizes->getIntOfVector(i);
    for (int k = 0; k < L; ++k) content->setIntInArray(i, static_cast<unsigned int>(k), value(i, k));
  }
}
}  // namespace

void processNODESTRG_NAMES(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                           bool const& write) {
  if (!write) return;
  std::vector<std::string> names;
  // The names pass the same filter that processNODESTRG_EDGES_FLIPPED applies later. Both must
  // keep using declaredElements, or row i would read the tag of another string.
  declaredElements(reader, meshOf(content), &names);
  content->allocate(static_cast<unsigned int>(names.size()));
  for (unsigned int k = 0; k < names.size(); ++k) {
    std::cout << " -> found NodeString: " << names[k] << std::endl;
    content->setStringInVector(k, names[k]);
  }
}

void processNNODESTRG(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  if (!write) return;
  // The count is taken from the filtered names, so declared strings that the mesh lacks are not
  // counted.
  const int n = static_cast<int>(content->getParent(ContentID::NODESTRG_NAMES)->getLength());
  std::cout << " -> Number of NodeStrings: " << n << std::endl;
  processScalarConstantInt(content, reader, "", n, write);
}

void processNODESTRG_LISTSIZE(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                              bool const& write) {
  if (!write) return;
  MeshVL* mesh = meshOf(content);
  api::IContent* names = content->getParent(ContentID::NODESTRG_NAMES);
  // The edge tables of the setup file hold this many edges per nodestring.
  const auto most = static_cast<std::size_t>(model::MapProps.at(model::MapID::NodeStrg_EdgesAll).size);
  content->allocate(names->getLength());
  for (unsigned int i = 0; i < names->getLength(); ++i) {
    const std::string name = names->getStringOfVector(i);
    // The lookup with at() finds the name because declaredElements kept just names present in
    // nodeStringEdges.
    const std::size_t edges = mesh->nodeStringEdges.at(name).size();
    // This bound keeps the column index k of perNodeStringEdge within the row width. A string of
    // edges has one node more than edges, 3 edges joining 4 nodes, hence most + 1 in the message.
    TORREX_CHECK(edges <= most, "nodestring <", torrex::quoted(name), "> of the mesh file has ", edges,
                 " edges, more than the ", most, " a nodestring may have: split it into nodestrings of at most ", most,
                 " edges (", most + 1, " nodes)");
    content->setIntInVector(i, static_cast<int>(edges));
  }
}

void processNODESTRG_EDGESALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  if (!write) return;
  MeshVL* mesh = meshOf(content);
  api::IContent* names = content->getParent(ContentID::NODESTRG_NAMES);
  perNodeStringEdge(content, [&](unsigned int i, int k) {
    // The edge tables are read with this value cast to unsigned, so a negative number would become
    // a huge row index. The absolute value drops any sign, and the orientation is stored
    // separately in NODESTRG_EDGES_FLIPPED.
    return std::abs(mesh->nodeStringEdges.at(names->getStringOfVector(i))[static_cast<std::size_t>(k)]);
  });
}

void processNODESTRG_EDGES_FLIPPED(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                                   bool const& write) {
  if (!write) return;
  MeshVL* mesh = meshOf(content);
  // Row i is a position among the kept strings, and elements[i] translates it back to the
  // STRINGDEF element that holds its upstream_direction.
  const std::vector<int> elements = declaredElements(reader, mesh);
  std::vector<int> direction;
  api::IContent* names = content->getParent(ContentID::NODESTRG_NAMES);
  for (unsigned int i = 0; i < names->getLength(); ++i) {
    const std::string tag = reader->getStringFromArray(nsRoot, elements.at(i), "upstream_direction", FoundFlag(valid));
    // A tag other than left or right leaves 0 and clears valid, but the loop goes on so that later
    // strings with a bad tag are reported in the same run.
    int d = 0;
    if (tag == "left") {
      d = 1;
    } else if (tag == "right") {
      d = -1;
    } else {
      std::cerr << " -> upstream tag in boundary <" << names->getStringOfVector(i) << "> not valid." << std::endl;
      valid = false;
    }
    direction.push_back(d);
  }
  perNodeStringEdge(content, [&](unsigned int i, int k) {
    // The mesh sign tells how the edge is oriented along the string, and the direction turns the
    // whole string. A mesh sign of -1 gives -1 for "left" (1 * -1) and 1 for "right" (-1 * -1).
    return direction[i] * mesh->nodeStringSigns.at(names->getStringOfVector(i))[static_cast<std::size_t>(k)];
  });
}

void processNODESTRG_CELLSALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  if (!write) return;
  api::IContent* edges = content->getParent(ContentID::NODESTRG_EDGESALL_MAP);
  api::IContent* signs = content->getParent(ContentID::NODESTRG_EDGES_FLIPPED);
  api::IContent* cells = content->getParent(ContentID::EDGESALL_CELLSALL_MAP);
  perNodeStringEdge(content, [&](unsigned int i, int k) {
    const unsigned int e = static_cast<unsigned int>(edges->getIntOfArray(i, static_cast<unsigned int>(k)));
    // The sign selects one of the two cells of the edge: column 1 for a negative sign, column 0
    // otherwise. Edge 12 with sign -1 takes row 12, column 1, so swapping left and right in the
    // command file selects the cell on the other side.
    return cells->getIntOfArray(e, signs->getIntOfArray(i, static_cast<unsigned int>(k)) < 0 ? 1 : 0);
  });
}

void processNODESTRG_GEOMLENGTH(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                bool const& write) {
  if (!write) return;
  api::IContent* sizes = content->getParent(ContentID::NODESTRG_LISTSIZE);
  api::IContent* edges = content->getParent(ContentID::NODESTRG_EDGESALL_MAP);
  api::IContent* length = content->getParent(ContentID::EDGELENGTH);
  content->allocate(sizes->getLength());
  for (unsigned int i = 0; i < sizes->getLength(); ++i) {
    // Lengths are added through the edge numbers of the row, up to its size. Edges of 2.0, 2.5 and
    // 3.0 give 7.5, and a string without edges gives 0.
    double sum = 0.0;
    for (int k = 0; k < sizes->getIntOfVector(i); ++k)
      sum +=
          length->getDoubleOfVector(static_cast<unsigned int>(edges->getIntOfArray(i, static_cast<unsigned int>(k))));
    content->setDoubleInVector(i, sum);
  }
}

}  // namespace setup
