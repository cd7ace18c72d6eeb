// Cell topology, geometry and the "mesh" and "dry" initial states.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iostream>
#include <map>
#include <vector>

#include "Velmaro/setup/processing/Constants.h"
#include "Velmaro/setup/processing/InitialStates.h"
#include "Velmaro/setup/processing/MeshReader.h"
#include "frame/BaseException.h"
#include "frame/Check.h"
#include "setup/Parallel.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {
// Ends in a slash, so the keys appended to it below must start without one.
const std::string V2D = "SETUP/DOMAIN/VELMARO_2D/";

// A negative face index means there is no cell on that side, so this holds only for interior
// edges. The edge map, the neighbour count and the neighbour map all rely on this one test and
// therefore agree on what a true neighbour is.
bool hasBothFaces(MeshVL* mesh, int edge) { return mesh->leftFace(edge) >= 0 && mesh->rightFace(edge) >= 0; }

unsigned int rowsOf(api::IContent* c) { return c->getLength(); }

// det/trace^2 of a stencil's offset matrix is at most 1/4 (neighbours in all directions
// alike); below this its neighbours lie on one line to within about a tenth of a degree
// and it cannot tell the slope across that line.
constexpr double COLLINEAR_STENCIL = 1e-6;
}  // namespace

// The count comes from the mesh and not from the command file: it goes in as the default with an
// empty path, which makes the shared routine store it unchanged. An empty mesh is refused here.
void processNCELLS(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  if (!write) return;
  const int N = static_cast<int>(meshOf(content)->n_faces());
  TORREX_CHECK(N > 0, "Apparently there are no cells in your mesh");
  std::cout << " -> Number of cells: " << N << std::endl;
  processScalarConstantInt(content, reader, "", N, write);
}

void processCELLGEOMAREA(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  if (!write) return;
  MeshVL* mesh = meshOf(content);
  content->allocate(static_cast<unsigned int>(mesh->n_faces()));
  parallelFor(mesh->n_faces(), [&](std::size_t c) {
    content->setDoubleInVector(static_cast<unsigned int>(c), mesh->data(MeshVL::FaceHandle(static_cast<int>(c))).area);
  });
}

// Lists a cell's edges with the interior ones first and the boundary ones after them. The interior
// edges are written during the walk around the face, while boundary edges wait in a small buffer
// until the walk ends. If the walk meets edges 4, 7, 9 and 4 lies on the boundary, the row becomes
// 7, 9, 4. The sign, neighbour and gradient contents index their columns by this order, so
// changing it changes them too.
void processCELLSALL_EDGESALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  if (!write) return;
  MeshVL* mesh = meshOf(content);
  content->allocate(static_cast<unsigned int>(mesh->n_faces()));
  parallelFor(mesh->n_faces(), [&](std::size_t c) {
    const MeshVL::HalfedgeHandle h0 = mesh->halfedge_handle(MeshVL::FaceHandle(static_cast<int>(c)));
    // Leaves only this cell's iteration; its row gets no edges.
    if (!h0.is_valid()) return;
    unsigned int column = 0;
    int boundary[3];
    int nBoundary = 0;
    MeshVL::HalfedgeHandle h = h0;
    do {
      // The two halfedges of an edge are numbered in pairs, so halving gives the edge: halfedges
      // 14 and 15 both belong to edge 7.
      const int e = h.idx() / 2;
      if (hasBothFaces(mesh, e))
        content->setIntInArray(static_cast<unsigned int>(c), column++, e);
      else if (nBoundary < 3)
        boundary[nBoundary++] = e;
      h = mesh->next_halfedge_handle(h);
    } while (h.is_valid() && h != h0);
    // The column counter carries on from the interior edges, so the row has no gaps.
    for (int k = 0; k < nBoundary; ++k) content->setIntInArray(static_cast<unsigned int>(c), column++, boundary[k]);
  });
}

// Counts the edges of each cell that have a cell on both sides. As the edge map puts interior
// edges first, the count is also the number of leading columns that hold a true neighbour.
void processCELLNRTRUENB(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  if (!write) return;
  MeshVL* mesh = meshOf(content);
  api::IContent* edges = content->getParent(ContentID::CELLSALL_EDGESALL_MAP);
  const unsigned int width = edges->getSize();
  content->allocate(rowsOf(edges));
  parallelFor(rowsOf(edges), [&](std::size_t c) {
    int count = 0;
    for (unsigned int k = 0; k < width; ++k)
      if (hasBothFaces(mesh, edges->getIntOfArray(static_cast<unsigned int>(c), k))) ++count;
    content->setIntInVector(static_cast<unsigned int>(c), count);
  });
}

// Gives +1 where the cell is the left face of its edge and -1 where it is the right one, so the
// two cells of an interior edge get opposite signs. A quantity directed from left to right becomes
// outward for the cell once multiplied by the sign.
void processCELLEDGESIGN(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  if (!write) return;
  MeshVL* mesh = meshOf(content);
  api::IContent* edges = content->getParent(ContentID::CELLSALL_EDGESALL_MAP);
  const unsigned int width = edges->getSize();
  content->allocate(rowsOf(edges));
  parallelFor(rowsOf(edges), [&](std::size_t c) {
    for (unsigned int k = 0; k < width; ++k) {
      const int index = mesh->leftFace(edges->getIntOfArray(static_cast<unsigned int>(c), k));
      // A boundary edge must have its single cell on the left, which gives that cell +1. Without
      // this check, an edge with no left cell would pass as an ordinary -1.
      TORREX_CHECK(index >= 0, "non-valid face");
      content->setIntInArray(static_cast<unsigned int>(c), k, index == static_cast<int>(c) ? 1 : -1);
    }
  });
}

// Finds the cell across each edge, column by column as in the edge map. Needs the edge map and the
// signs first, since the sign tells which side of the edge the cell itself is on.
void processCELLSALL_NBRCELLS_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  if (!write) return;
  MeshVL* mesh = meshOf(content);
  api::IContent* edges = content->getParent(ContentID::CELLSALL_EDGESALL_MAP);
  api::IContent* signs = content->getParent(ContentID::CELLEDGESIGN);
  // The width is this content's own, yet k also indexes the edge and sign rows, so those need at
  // least as many columns.
  const unsigned int width = content->getSize();
  content->allocate(rowsOf(edges));
  parallelFor(rowsOf(edges), [&](std::size_t ci) {
    const unsigned int c = static_cast<unsigned int>(ci);
    for (unsigned int k = 0; k < width; ++k) {
      const int e = edges->getIntOfArray(c, k);
      if (hasBothFaces(mesh, e)) {
        // The neighbour owns the halfedge opposite to the cell's own.
        const bool left = signs->getIntOfArray(c, k) > 0;
        content->setIntInArray(c, k, left ? mesh->rightFace(e) : mesh->leftFace(e));
      } else {
        // A boundary edge refers back to the cell itself, so a difference between neighbour and
        // cell is zero there and no index is negative.
        content->setIntInArray(c, k, static_cast<int>(c));
      }
    }
  });
}

// Weights w_k such that sum_k w_k (z_k - z) is the gradient of a field: the least-squares
// gradient over the true neighbours, w_k = G^-1 o_k with o_k the offset from the cell's
// centroid to the neighbour's and G = sum_k o_k o_k^T, exact for every linear field.
void processCELLGEOMWGHT(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  if (!write) return;
  api::IContent* edges = content->getParent(ContentID::CELLSALL_EDGESALL_MAP);
  api::IContent* signs = content->getParent(ContentID::CELLEDGESIGN);
  api::IContent* unitDist = content->getParent(ContentID::EDGESALL_UNIT_DIST_CENT);
  api::IContent* length = content->getParent(ContentID::EDGELENGTH);
  api::IContent* sizes = content->getParent(ContentID::EDGESIZE);
  content->allocate(rowsOf(edges));
  parallelFor(rowsOf(edges), [&](std::size_t ci) {
    const unsigned int c = static_cast<unsigned int>(ci);
    double w[3], d[3], unit[3][2] = {}, sign[3] = {}, o[3][2] = {};
    double W = 0.0, gxx = 0.0, gxy = 0.0, gyy = 0.0;
    for (unsigned int k = 0; k < 3; ++k) {
      const unsigned int e = static_cast<unsigned int>(edges->getIntOfArray(c, k));
      d[k] = unitDist->getDoubleOfArray(e, 0);
      // These weights, edge length times the sum of the edge's two sizes, serve only the fallback
      // for neighbours on one line; the least-squares branch does not use them.
      w[k] = d[k] > 0.0 ? length->getDoubleOfVector(e) * (sizes->getDoubleOfArray(e, 0) + sizes->getDoubleOfArray(e, 1))
                        : 0.0;
      W += w[k];
      // A positive distance marks a usable neighbour, here and in the second loop. Written as a
      // negation, the test also skips a NaN distance.
      if (!(d[k] > 0.0)) continue;
      // The unit vector points from the edge's left cell to its right one.
      unit[k][0] = unitDist->getDoubleOfArray(e, 1);
      unit[k][1] = unitDist->getDoubleOfArray(e, 2);
      sign[k] = static_cast<double>(signs->getIntOfArray(c, k));
      // The sign turns the left-to-right unit vector so that the offset points away from this
      // cell, whichever side of the edge it is on.
      o[k][0] = sign[k] * d[k] * unit[k][0];
      o[k][1] = sign[k] * d[k] * unit[k][1];
      gxx += o[k][0] * o[k][0];
      gxy += o[k][0] * o[k][1];
      gyy += o[k][1] * o[k][1];
    }
    // Both det and trace squared grow with the fourth power of length, so the test does not depend
    // on cell size. Offsets (1,0) and (0,1) give det 1 and trace 2, a ratio of 0.25, and pass;
    // offsets (1,0) and (2,0) give det 0 and fall back, as does a single neighbour.
    const double det = gxx * gyy - gxy * gxy;
    const double trace = gxx + gyy;
    const bool plane = det > COLLINEAR_STENCIL * trace * trace;
    for (unsigned int k = 0; k < 3; ++k) {
      if (!(d[k] > 0.0)) continue;
      double wx, wy;
      if (plane) {
        // The inverse of the symmetric 2x2 matrix G applied to the offset. With offsets (2,0) and
        // (0,1), G is diag(4,1) and det is 4, so the weights are (0.5,0) and (0,1).
        wx = (gyy * o[k][0] - gxy * o[k][1]) / det;
        wy = (gxx * o[k][1] - gxy * o[k][0]) / det;
      } else if (W > 0.0) {
        // Neighbours on one line (a corner cell's single one too) fix no slope across it: the mean slope along it.
        const double f = (w[k] / (d[k] * W)) * sign[k];
        // With a single neighbour at distance 2, w/W is 1 and the weight is the unit vector
        // towards it times 0.5, so a difference of 4 gives a slope of 2.
        wx = unit[k][0] * f;
        wy = unit[k][1] * f;
      } else {
        continue;  // edges without length: no slope to take
      }
      // Each edge takes two adjacent columns, x then y, at the same position k as in the edge map.
      // A skipped edge is not written.
      content->setDoubleInArray(c, 2 * k, wx);
      content->setDoubleInArray(c, 2 * k + 1, wy);
    }
  });
}

namespace {

// Bed elevation of a face from its vertices, by the named method.
double interpolateBed(MeshVL* mesh, int face, int method) {
  const MeshVL::FaceHandle fh(face);
  double z[3], x[3], y[3];
  MeshVL::HalfedgeHandle h = mesh->halfedge_handle(fh);
  // Reads exactly three corners, so the face must be a triangle, and the vertices must still carry
  // their elevations.
  for (int k = 0; k < 3; ++k) {
    const auto& p = mesh->point(mesh->to_vertex_handle(h));
    x[k] = p[0];
    y[k] = p[1];
    z[k] = p[2];
    h = mesh->next_halfedge_handle(h);
  }
  switch (method) {
    case 0:  // mean
      // Starting from 0.0 makes three negative zeros average to a positive zero.
      return (0.0 + z[0] + z[1] + z[2]) / 3.0;
    case 1: {  // median
      // Orders the first two values and places the third against them: 1, 5, 3 gives 3, while 1,
      // 5, 7 gives 5.
      const double lo = std::min(z[0], z[1]), hi = std::max(z[0], z[1]);
      if (z[2] >= lo && z[2] <= hi) return z[2];
      return z[2] < lo ? lo : hi;
    }
    case 2: {  // minimum
      double m = DBL_MAX;
      // fmin returns the other operand when one is NaN, so a NaN vertex does not decide the
      // minimum.
      for (double v : z) m = std::fmin(m, v);
      return m;
    }
    case 3:  // maximum
      return std::max(z[0], std::max(z[1], z[2]));
    // Inverse-distance mean: nearer vertices count more, and the face size cancels between
    // numerator and denominator. Elevations 1, 2, 4 at distances 1, 1, 2 give (1 + 2 + 2) / 2.5 =
    // 2. Codes without a case of their own also end here.
    default: {  // weighted
      const auto& fd = mesh->data(fh);
      double num = 0.0, den = 0.0;
      for (int k = 0; k < 3; ++k) {
        const double di = std::hypot(x[k] - fd.centerX, y[k] - fd.centerY);
        const double wi = fd.size / di;
        num += z[k] * wi;
        den += wi;
      }
      return num / den;
    }
  }
}

// The codes are the case labels of interpolateBed, so both must change together. An unknown name
// ends the setup with an exception.
int methodCode(const std::string& name) {
  static const std::map<std::string, int> codes = {
      {"mean", 0}, {"median", 1}, {"minimum", 2}, {"maximum", 3}, {"weighted", 4}};
  auto it = codes.find(name);
  if (it == codes.end()) {
    std::cerr << " -> elevation interpolation method not defined" << std::endl;
    throw BaseException();
  }
  return it->second;
}

// Flattens the mesh by zeroing the vertex elevations. It must run after the last interpolateBed
// call, which would otherwise read zeros.
void resetVertexElevations(MeshVL* mesh) {
  parallelFor(mesh->n_vertices(), [&](std::size_t v) {
    MeshVL::Point p = mesh->point(MeshVL::VertexHandle(static_cast<int>(v)));
    p[2] = 0.0;
    mesh->set_point(MeshVL::VertexHandle(static_cast<int>(v)), p);
  });
}

}  // namespace

void processCELLBOTTOMEL(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                         bool const& write) {
  // The type is read at both levels so that a command file asking for an initial state this
  // build cannot make is refused before a setup file is started.
  const std::string type = reader->getOptionalString(V2D + "MORPHOLOGY/INITIAL/type", "mesh");
  if (type != "mesh" && type != "continue") {
    std::cerr << " -> ERROR processing MORPHOLOGY/INITIAL: Given initial condition type not recognized... please "
                 "select among mesh/continue"
              << std::endl;
    throw BaseException();
  }
  // The mesh is fetched only when writing; each later use is behind a write test, so the null
  // pointer is not followed.
  MeshVL* mesh = write ? meshOf(content) : nullptr;
  if (write) content->allocate(static_cast<unsigned int>(mesh->n_faces()));
  if (type == "continue") {
    initialFromResults(content, reader, V2D + "MORPHOLOGY/INITIAL", valid, write);
    if (write) resetVertexElevations(mesh);
    return;
  }
  // The interpolation settings below are read only when writing, because checking region names
  // needs the parent contents.
  if (!write) return;
  const int defaultMethod = methodCode(reader->getOptionalString(V2D + "GEOMETRY/INTERPOLATION/method", "mean"));
  api::IContent* regionInfo = content->getParent(ContentID::CLREGION_INFO);
  api::IContent* regionNames = content->getParent(ContentID::MATIDREGION_NAMES);
  const std::string regionsPath = V2D + "GEOMETRY/INTERPOLATION/regions";
  const int nEntries = reader->getOptionalArrayLength(regionsPath);
  std::map<int, int> regionMethod;
  std::vector<std::string> seen;
  const std::vector<std::string> names = *regionNames->getVectorOfStrings();
  for (int i = 0; i < nEntries; ++i) {
    const std::string name = reader->getStringFromArray(regionsPath, i, "region_name", FoundFlag(valid));
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
      std::cerr << " -> multiple interpolation methods defined on region <" << name << ">" << std::endl;
      throw BaseException();
    }
    seen.push_back(name);
    auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) {
      std::cerr << " -> region '" << name << "' not defined" << std::endl;
      throw BaseException();
    }
    // The key is the name's position in the region list, and the cell loop looks it up with the
    // region number from the region info, so both must share one numbering. If "river" is second
    // in the list, its method is stored under 1.
    regionMethod[static_cast<int>(at - names.begin())] =
        methodCode(reader->getStringFromArray(regionsPath, i, "method", FoundFlag(valid)));
  }
  const std::size_t N = mesh->n_faces();
  // Cells that no region row mentions keep -1 and use the default method.
  std::vector<int> regionOf(N, -1);
  parallelFor(regionInfo->getLength(), [&](std::size_t row) {
    const unsigned int r = static_cast<unsigned int>(row);
    // Rows are spread over threads, so a cell must not appear in two rows, or both would write the
    // same slot.
    regionOf[static_cast<std::size_t>(regionInfo->getIntOfArray(r, 0))] = regionInfo->getIntOfArray(r, 1);
  });
  // Chars and not bools: vector<bool> packs its flags into shared bytes, which threads could not
  // set independently.
  std::vector<char> computed(N, 0);
  parallelFor(N, [&](std::size_t c) {
    auto& fd = mesh->data(MeshVL::FaceHandle(static_cast<int>(c)));
    // DBL_MIN, the smallest positive normal double, marks a face without an elevation, so zero and
    // negative elevations count as given. A given elevation is kept, overrides the region's method
    // and stays out of the minimum update below.
    if (fd.elevation != DBL_MIN) {
      content->setDoubleInVector(static_cast<unsigned int>(c), fd.elevation);
      return;
    }
    auto m = regionOf[c] >= 0 ? regionMethod.find(regionOf[c]) : regionMethod.end();
    const double value = interpolateBed(mesh, static_cast<int>(c), m != regionMethod.end() ? m->second : defaultMethod);
    fd.elevation = value;
    computed[c] = 1;
    content->setDoubleInVector(static_cast<unsigned int>(c), value);
  });
  // The minimum is taken after the region, in cell order, so it does not depend on threads.
  for (std::size_t c = 0; c < N; ++c)
    if (computed[c])
      mesh->minElevation = std::fmin(mesh->minElevation, mesh->data(MeshVL::FaceHandle(static_cast<int>(c))).elevation);
  // Last step, since the interpolation above reads the vertex elevations; the results now live in
  // the face data and the content.
  resetVertexElevations(mesh);
}

// The type is checked at both levels, before anything is allocated. The two other initial states
// are handed to their own routines, which are also called when not writing; only "dry" is filled
// in here.
void processCELLHYDSTATE(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                         bool const& write) {
  const std::string type = reader->getOptionalString(V2D + "HYDRAULICS/INITIAL/type", "dry");
  if (type != "dry" && type != "continue" && type != "region_defined") {
    std::cerr << " -> ERROR processing HYDRAULICS/INITIAL: Given initial condition type not recognized... please "
                 "select among dry/continue/region_defined"
              << std::endl;
    throw BaseException();
  }
  api::IContent* bed = nullptr;
  if (write) {
    MeshVL* mesh = meshOf(content);
    bed = content->getParent(ContentID::CELLBOTTOMEL);
    // Allocation comes before the branches, so the routines they call receive a content that
    // already has its rows.
    content->allocate(static_cast<unsigned int>(mesh->n_faces()));
  }
  if (type == "continue") return initialFromResults(content, reader, V2D + "HYDRAULICS/INITIAL", valid, write);
  if (type == "region_defined") return initialHydStateRegionDefined(content, reader, valid, write);
  if (!write) return;
  parallelFor(content->getLength(), [&](std::size_t ci) {
    const unsigned int c = static_cast<unsigned int>(ci);
    // A dry cell starts with its first value at the bed elevation and the other two at zero: a bed
    // at 431.2 gives (431.2, 0, 0). The bed content must therefore be filled first.
    content->setDoubleInArray(c, 0, bed->getDoubleOfVector(c));
    content->setDoubleInArray(c, 1, 0.0);
    content->setDoubleInArray(c, 2, 0.0);
  });
}

}  // namespace setup
