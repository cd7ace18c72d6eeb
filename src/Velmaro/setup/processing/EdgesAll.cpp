// Edge geometry, the edge-to-cell map and the topological classification and counters.
#include <cmath>
#include <iostream>

#include "Velmaro/setup/processing/Constants.h"
#include "Velmaro/setup/processing/EdgeSubsets.h"
#include "Velmaro/setup/processing/MeshReader.h"
#include "frame/Check.h"
#include "setup/Parallel.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {

// Allocates one row per mesh edge and fills it in one parallel region.
template <typename Fill>
void perEdge(api::IContent* const& content, bool const& write, Fill fill) {
  if (!write) return;
  MeshVL* mesh = meshOf(content);
  content->allocate(static_cast<unsigned int>(mesh->n_edges()));
  // The loop runs in parallel, so fill may write only row e of the content; anything else it
  // touches must be read-only.
  parallelFor(mesh->n_edges(), [&](std::size_t e) {
    fill(mesh, static_cast<unsigned int>(e), mesh->data(MeshVL::EdgeHandle(static_cast<int>(e))));
  });
}

// Copies columns of EDGESALL_UNIT_DIST_CENT into the content, starting at `first`.
void copyUnitDist(api::IContent* const& content, bool const& write, unsigned int first) {
  if (!write) return;
  api::IContent* parent = content->getParent(ContentID::EDGESALL_UNIT_DIST_CENT);
  // The content's own width decides how many columns are copied. The parent has three, distance,
  // unit x and unit y, so first plus width must not exceed 3.
  const unsigned int width = content->getSize();
  content->allocate(parent->getLength());
  parallelFor(parent->getLength(), [&](std::size_t i) {
    for (unsigned int k = 0; k < width; ++k)
      content->setDoubleInArray(static_cast<unsigned int>(i), k,
                                parent->getDoubleOfArray(static_cast<unsigned int>(i), first + k));
  });
}

// Counts the class codes of the effective class content: 0 internal, 1 wall, other boundary.
void countEdges(api::IContent* const& content, bool const& write, ContentID boundaryClass, bool hydraulic) {
  if (!write) return;
  api::IContent* topo = content->getParent(ContentID::EDGESALL_CLASS_TOPO);
  // Must pick the same class content as subsetEdgesAllMap does for internal and wall edges, so
  // that the counts match the lists.
  api::IContent* classes = effectiveClass(content, boundaryClass);
  const unsigned int count = topo->getLength();
  int n[3] = {0, 0, 0};
  for (unsigned int i = 0; i < count; ++i) {
    const int v = classes->getIntOfArray(i, 0);
    // Each edge raises exactly one slot, so the three sum to the number of edges. Codes 0, 1, 3, 0
    // give 2, 1, 1.
    ++n[v == 0 ? 0 : (v == 1 ? 1 : 2)];
  }
  // The family changes only the printed labels and the check message, not the counting.
  if (hydraulic) {
    std::cout << " -> Number of shallow water edges: " << n[0] << std::endl;
    std::cout << " -> Number of wall boundary edges: " << n[1] << std::endl;
    std::cout << " -> Number of boundary edges: " << n[2] << std::endl;
    const int N_sw = n[0], N_wall = n[1], N_bc = n[2], Nedges = static_cast<int>(count);
    TORREX_CHECK(N_sw + N_wall + N_bc == Nedges, "there is something wrong with HYDRAULIC EDGES counter");
  } else {
    std::cout << " -> Number of exner edges: " << n[0] << std::endl;
    std::cout << " -> Number of sediment wall boundary edges: " << n[1] << std::endl;
    std::cout << " -> Number of boundary edges: " << n[2] << std::endl;
    const int N_exn = n[0], N_swall = n[1], N_bc = n[2], Nedges = static_cast<int>(count);
    TORREX_CHECK(N_exn + N_swall + N_bc == Nedges, "there is something wrong with MORPHOLOGY EDGES counter");
  }
  // One row with three columns, read back one column at a time by subsetCount.
  content->allocate(1);
  for (unsigned int k = 0; k < 3; ++k) content->setIntInArray(0, k, n[k]);
}

}  // namespace

void processNEDGES(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  if (!write) return;
  const int N = static_cast<int>(meshOf(content)->n_edges());
  std::cout << " -> Number of edges: " << N << std::endl;
  processScalarConstantInt(content, reader, "", N, write);
}

void processEDGELENGTH(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  perEdge(content, write, [&](MeshVL*, unsigned int e, const auto& d) { content->setDoubleInVector(e, d.length); });
}

void processEDGENORMAL(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  perEdge(content, write, [&](MeshVL*, unsigned int e, const auto& d) {
    content->setDoubleInArray(e, 0, d.normalX);
    content->setDoubleInArray(e, 1, d.normalY);
  });
}

void processEDGESIZE(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  perEdge(content, write, [&](MeshVL*, unsigned int e, const auto& d) {
    double L = d.leftSize, R = d.rightSize;
    // A side size of exactly zero is filled from the other side, so sizes 0.4 and 0 are stored as
    // 0.4 and 0.4. If both are zero, both stay zero.
    if (L == 0.0) L = R;
    if (R == 0.0) R = L;
    content->setDoubleInArray(e, 0, L);
    content->setDoubleInArray(e, 1, R);
  });
}

void processEDGESALL_UNIT_DIST_CENT(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                    bool const& write) {
  perEdge(content, write, [&](MeshVL* mesh, unsigned int e, const auto&) {
    const int ei = static_cast<int>(e);
    // A mesh boundary edge has a cell on one side only, so there is no second centre to measure
    // to.
    if (mesh->isBoundaryEdge(ei)) return;  // rows start at 0.0
    const auto& l = mesh->data(MeshVL::FaceHandle(mesh->leftFace(ei)));
    const auto& r = mesh->data(MeshVL::FaceHandle(mesh->rightFace(ei)));
    // The centres must not coincide, since d divides below. Centres (0, 0) on the left and (3, 4)
    // on the right give d = 5 and the direction (0.6, 0.8), which points from left to right.
    const double d = std::sqrt((l.centerX - r.centerX) * (l.centerX - r.centerX) +
                               (l.centerY - r.centerY) * (l.centerY - r.centerY));
    content->setDoubleInArray(e, 0, d);
    content->setDoubleInArray(e, 1, (r.centerX - l.centerX) / d);
    content->setDoubleInArray(e, 2, (r.centerY - l.centerY) / d);
  });
}

void processEDGESALL_UNITCENT(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                              bool const& write) {
  // Skips column 0, the distance, and starts at the x component of the unit vector.
  copyUnitDist(content, write, 1);
}

void processEDGESALL_DISTCENT(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                              bool const& write) {
  copyUnitDist(content, write, 0);
}

void processEDGESALL_CELLSALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  perEdge(content, write, [&](MeshVL* mesh, unsigned int e, const auto&) {
    // A missing neighbour has a negative index and is replaced by the existing one, so both
    // columns hold a usable cell index whenever the edge has a cell. Left 7 and right -1 are
    // stored as 7, 7.
    int l = mesh->leftFace(static_cast<int>(e));
    int r = mesh->rightFace(static_cast<int>(e));
    // This case is reported but does not stop the run; the right cell is copied to the left.
    if (l < 0) {
      std::cerr << " -> ghost cell <" << e << "> is on the left! (should never be the case ...)" << std::endl;
      l = r;
    } else if (r < 0) {
      r = l;
    }
    content->setIntInArray(e, 0, l);
    content->setIntInArray(e, 1, r);
  });
}

void processEDGESALL_CLASS_TOPO(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                bool const& write) {
  perEdge(content, write, [&](MeshVL* mesh, unsigned int e, const auto&) {
    // Uses the same codes as the boundary classes, 0 internal and 1 wall. Where no boundary
    // classification is present, every mesh boundary edge therefore counts as a wall.
    content->setIntInVector(e, mesh->isBoundaryEdge(static_cast<int>(e)) ? 1 : 0);
  });
}

void processEDGES_HYD_COUNT(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  // Falls back to the topological class when the hydraulic one is not a parent; column 2 of the
  // counter is then 0.
  countEdges(content, write, ContentID::EDGESALL_CLASS_HYD_BC, true);
}

void processEDGES_MOR_COUNT(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  countEdges(content, write, ContentID::EDGESALL_CLASS_MOR_BC, false);
}

}  // namespace setup
