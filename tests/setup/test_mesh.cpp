// The 2dm reader, the mesh builder and the face and edge geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <omp.h>

#include "Velmaro/setup/processing/MeshReader.h"
#include "common/RunProcess.h"
#include "frame/BaseException.h"

namespace {

struct Built {
  setup::NodeMap nodes;
  setup::ElementMap elements;
  setup::NodeStringMap strings;
  setup::MeshVL mesh;
};

void build(const std::string& text, Built& b) {
  static const testutil::TempDir dir("torrex_mesh");
  const std::string path = dir + "/mesh.2dm";
  testutil::writeFile(path, text);
  testing::internal::CaptureStdout();
  try {
    setup::read2dm(path, b.nodes, b.elements, b.strings);
    setup::createMesh(b.mesh, b.nodes, b.elements, b.strings);
    setup::initProperties(b.mesh);
  } catch (...) {
    testing::internal::GetCapturedStdout();
    throw;
  }
  testing::internal::GetCapturedStdout();
}

const std::string NODES = "ND 1 0 0 0\nND 2 1 0 0\nND 3 0 1 0\nND 4 1 1 0\n";

}  // namespace

TEST(MeshReader, FaultsEndTheRunWithAMessageNamingTheCause) {
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"short element", "MESH2D\nE3T 1 1 2\n",
       "parsing non-valid element #1 on line 2 of the mesh file: 7 fields expected, 4 found,"},
      {"bare element card", "MESH2D\nE3T\n", "parsing non-valid element on line 2"},
      {"short node", "MESH2D\nND 1 0 0\n",
       "parsing non-valid node #1 on line 2 of the mesh file: 5 fields expected, 4 found,"},
      {"bare node card", "MESH2D\n\nND\n", "parsing non-valid node on line 3"},
      {"short nodestring", "MESH2D\nNS 1 a\n", "parsing non-valid nodestring"},
      {"material count missing", "MESH2D\nNUM_MATERIALS_PER_ELEM\n", "NUM_MATERIALS_PER_ELEM on line 2"},
      {"not a number", "MESH2D\nND x 0 0 0\n", "invalid integer <x> on line 2 of the mesh file"},
      {"integer too large", "MESH2D\nND 99999999999 0 0 0\n", "invalid integer <99999999999> on line 2"},
      {"bad coordinate", "MESH2D\nND 1 0 y 0\n", "invalid number <y> on line 2"},
      {"coordinate not a number", "MESH2D\nND 1 nan 0 0\n", "invalid number <nan> on line 2"},
      {"infinite vertex elevation", "MESH2D\nND 1 0 0 -inf\n", "invalid number <-inf> on line 2"},
      {"element elevation not a number", "MESH2D\n" + NODES + "E3T 1 1 2 3 1 NaN\n", "invalid number <NaN> on line 6"},
      {"material count beyond any line", "MESH2D\nNUM_MATERIALS_PER_ELEM 2147483647\nE3T 1 1 2 3 1 0\n",
       "parsing non-valid element #1 on line 3 of the mesh file: 2147483652 fields expected, 7 found,"},
      {"unknown node", "MESH2D\n" + NODES + "E3T 1 1 2 9 1 0\n",
       "element #1 (line 6 of the mesh file) refers to unknown node #9"},
      {"clockwise", "MESH2D\n" + NODES + "E3T 1 1 3 2 1 0\n", "element #1 (line 6 of the mesh file) is clockwise"},
      {"zero area", "MESH2D\nND 1 0 0 0\nND 2 1 1 0\nND 3 2 2 0\nE3T 4 1 2 3 1 0\n",
       "element #4 (line 5 of the mesh file) is clockwise or has zero area"},
      {"non-manifold edge",
       "MESH2D\n" + NODES + "ND 5 1 -1 0\nND 6 0.5 2 0\nE3T 1 1 2 3 1 0\nE3T 2 1 5 2 1 0\nE3T 3 1 2 6 1 0\n",
       "element #3 (line 10 of the mesh file) cannot join the mesh"},
      {"nodestring without edge", "MESH2D\n" + NODES + "E3T 1 1 2 3 1 0\nNS 2 -4 cut\n",
       "no edges found for node string <cut>"},
      {"nodestring with unknown node", "MESH2D\n" + NODES + "E3T 1 1 2 3 1 0\nNS 1 -7 cut\n",
       "nodestring <cut> refers to unknown node #7"},
  };
  for (const auto& c : cases) {
    Built b;
    testing::internal::CaptureStderr();
    EXPECT_THROW(build(c.text, b), BaseException) << c.name;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
  }
  Built b;
  testing::internal::CaptureStderr();
  EXPECT_THROW(build("MESH2D\nE4Q 1 1 2 3 4 1\n", b), BaseException);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " -> quadrilateral elements are not supported!\n");
  testing::internal::CaptureStderr();
  EXPECT_THROW(setup::read2dm("/nonexistent/mesh.2dm", b.nodes, b.elements, b.strings), BaseException);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("mesh file </nonexistent/mesh.2dm> not valid: cannot open it,"),
            std::string::npos);
}

TEST(MeshReader, CardsColumnsAndNumbering) {
  Built b;
  build(
      "ND 7 5 5 5\n\n   \nMESH2D\r\nNUM_MATERIALS_PER_ELEM 1\nND 10 0 0 -1\nND 20 1 0 2\nND 30 0 1 3\nND 40 9 9 9\n"
      "E3T 5 30 10 20 4\nNS 10 20 -30 \"inflow\"\nNS 30 -20 back\n",
      b);
  EXPECT_EQ(b.mesh.n_vertices(), 4u);  // the node before MESH2D is ignored, the unused one kept
  ASSERT_EQ(b.mesh.n_faces(), 1u);
  EXPECT_EQ(b.mesh.data(setup::MeshVL::FaceHandle(0)).matid, 4);
  EXPECT_EQ(b.mesh.data(setup::MeshVL::FaceHandle(0)).elevation, DBL_MIN);
  EXPECT_EQ(b.mesh.minElevation, DBL_MAX);  // the no-elevation marker is no bed
  // The face's cycle starts with the halfedge from its third node to its first.
  auto h = b.mesh.halfedge_handle(setup::MeshVL::FaceHandle(0));
  EXPECT_EQ(b.mesh.to_vertex_handle(h).idx(), 2);
  EXPECT_EQ(b.mesh.nodeStringEdges.at("inflow"), (std::vector<int>{1, 2}));
  EXPECT_EQ(b.mesh.nodeStringSigns.at("inflow"), (std::vector<int>{1, 1}));
  EXPECT_EQ(b.mesh.nodeStringSigns.at("back"), (std::vector<int>{-1}));  // against edge 2
}

TEST(MeshGeometry, UnitTriangle) {
  Built b;
  build("MESH2D\nND 1 0 0 0\nND 2 1 0 0\nND 3 0 1 0\nE3T 1 1 2 3 1 2.5\n", b);
  const auto& f = b.mesh.data(setup::MeshVL::FaceHandle(0));
  EXPECT_DOUBLE_EQ(f.area, 0.5);
  EXPECT_DOUBLE_EQ(f.size, std::sqrt(2.0 / 3.141592653589793));
  EXPECT_NEAR(f.centerX, 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(f.centerY, 1.0 / 3.0, 1e-15);
  const auto& e = b.mesh.data(setup::MeshVL::EdgeHandle(0));
  EXPECT_DOUBLE_EQ(e.length, 1.0);
  EXPECT_DOUBLE_EQ(e.normalX, 0.0);
  EXPECT_DOUBLE_EQ(e.normalY, -1.0);
  EXPECT_NEAR(e.leftSize, 2.0 / 3.0, 1e-15);
  EXPECT_EQ(e.rightSize, 0.0);
  EXPECT_EQ(b.mesh.leftFace(0), 0);
  EXPECT_EQ(b.mesh.rightFace(0), -1);
  EXPECT_EQ(b.mesh.minElevation, 2.5);
}

// A 4 x 4 grid of squares cut into triangles, listed in a scattered order, so that while the
// faces are added one by one many vertices have several separate fans. The mesh must still
// follow the numbering rules: edges in the order in which the element list first runs along
// them (pairs (a, b), (b, c), (c, a) of each element), the first halfedge of an edge in that
// element's direction and on its face, each face's cycle in the element's order from its
// third node, and every boundary halfedge linked to the next one along the outline.
TEST(MeshBuilder, ScatteredElementOrderNumbersEdgesByFirstUse) {
  const int n = 4;
  std::string text = "MESH2D\n";
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      text += "ND " + std::to_string(1 + i + (n + 1) * j) + " " + std::to_string(i) + " " + std::to_string(j) + " 0\n";
  std::vector<std::array<int, 3>> triangles;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = 1 + i + (n + 1) * j, b = a + 1, c = a + n + 2, d = a + n + 1;
      triangles.push_back({a, b, c});
      triangles.push_back({c, d, a});  // starts at another corner: cycles must follow the file
    }
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < triangles.size(); ++k) order.push_back((k * 13) % triangles.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const auto& t = triangles[order[k]];
    text += "E3T " + std::to_string(k + 1) + " " + std::to_string(t[0]) + " " + std::to_string(t[1]) + " " +
            std::to_string(t[2]) + " 1 0\n";
  }
  text += "NS 5 4 3 2 -1 south\n";  // against the direction in which the faces run along it
  Built b;
  build(text, b);
  ASSERT_EQ(b.mesh.n_faces(), triangles.size());
  std::map<std::pair<int, int>, int> edgeOf;  // undirected pair of vertices -> expected edge
  for (std::size_t f = 0; f < order.size(); ++f) {
    const auto& t = triangles[order[f]];
    const setup::MeshVL::FaceHandle fh(static_cast<int>(f));
    auto h = b.mesh.halfedge_handle(fh);
    for (int k = 0; k < 3; ++k) {
      const int from = t[(k + 2) % 3] - 1, to = t[k] - 1;  // the cycle starts at the third node
      EXPECT_EQ(b.mesh.from_vertex_handle(h).idx(), from);
      EXPECT_EQ(b.mesh.to_vertex_handle(h).idx(), to);
      EXPECT_EQ(b.mesh.face_handle(h), fh);
      h = b.mesh.next_halfedge_handle(h);
    }
    EXPECT_EQ(h, b.mesh.halfedge_handle(fh));
    for (int k = 0; k < 3; ++k) {
      const int from = t[k] - 1, to = t[(k + 1) % 3] - 1;
      const auto key = std::make_pair(std::min(from, to), std::max(from, to));
      if (edgeOf.count(key)) continue;
      const int e = static_cast<int>(edgeOf.size());
      edgeOf[key] = e;
      const auto h0 = b.mesh.halfedge_handle(setup::MeshVL::EdgeHandle(e), 0);
      EXPECT_EQ(b.mesh.from_vertex_handle(h0).idx(), from) << "edge " << e;
      EXPECT_EQ(b.mesh.to_vertex_handle(h0).idx(), to) << "edge " << e;
      EXPECT_EQ(b.mesh.leftFace(e), static_cast<int>(f)) << "edge " << e;
    }
  }
  ASSERT_EQ(b.mesh.n_edges(), edgeOf.size());
  int boundary = 0;
  for (std::size_t h = 0; h < b.mesh.n_halfedges(); ++h) {
    const setup::MeshVL::HalfedgeHandle hh(static_cast<int>(h));
    if (!b.mesh.is_boundary(hh)) continue;
    ++boundary;
    const auto next = b.mesh.next_halfedge_handle(hh);
    EXPECT_TRUE(b.mesh.is_boundary(next));
    EXPECT_EQ(b.mesh.from_vertex_handle(next), b.mesh.to_vertex_handle(hh));
    EXPECT_EQ(b.mesh.prev_halfedge_handle(next), hh);
  }
  EXPECT_EQ(boundary, 4 * n);
  EXPECT_EQ(b.mesh.nodeStringEdges.at("south").size(), 4u);
  EXPECT_EQ(b.mesh.nodeStringSigns.at("south"), (std::vector<int>{-1, -1, -1, -1}));
}

// Two triangles that share only a vertex are one valid mesh with a vertex of two fans.
TEST(MeshBuilder, TrianglesMeetingAtOneVertex) {
  Built b;
  build(
      "MESH2D\nND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 2 1 0\nND 5 2 2 0\nE3T 1 1 2 3 1 0\nE3T 2 3 4 5 1 0\n"
      "NS 5 3 1 diagonal\n",
      b);
  EXPECT_EQ(b.mesh.n_faces(), 2u);
  EXPECT_EQ(b.mesh.n_edges(), 6u);
  EXPECT_EQ(b.mesh.nodeStringEdges.at("diagonal"), (std::vector<int>{5, 2}));
  EXPECT_EQ(b.mesh.nodeStringSigns.at("diagonal"), (std::vector<int>{1, 1}));
}

// The reader splits the file among its threads: what a line means must not depend on that.
// Material columns change halfway, ids come in descending order, an element card repeats as
// the mesh's last line without a line end, and a nodestring spans a stretch boundary.
TEST(MeshReader, SameMapsOnOneAndOnSeveralThreads) {
  std::string text = "ND 999 0 0 0\nNUM_MATERIALS_PER_ELEM 0\nMESH2D\r\n";
  const int n = 30;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      text += "ND " + std::to_string(5000 - (i + (n + 1) * j)) + " " + std::to_string(i) + " " + std::to_string(j) +
              " " + std::to_string(0.25 * i) + "\n";
  int element = 10000;
  for (int j = 0; j < n; ++j) {
    if (j == n / 2) text += "NUM_MATERIALS_PER_ELEM 1\n";
    for (int i = 0; i < n; ++i) {
      const int a = 5000 - (i + (n + 1) * j), b = a - 1, c = a - n - 2, d = a - n - 1;
      const std::string tail = j < n / 2 ? " 3 1.5\n" : " 7\n";
      text += "E3T " + std::to_string(element--) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
              std::to_string(c) + tail;
      text += "E3T " + std::to_string(element--) + " " + std::to_string(a) + " " + std::to_string(c) + " " +
              std::to_string(d) + tail;
    }
    if (j == n / 2) text += "NS 5000 4999 4998 4997 -4996 south\n";
  }
  text += "NS 5000 4969 -4938 \"west\"\nNS 4969 -4938 west";
  static const testutil::TempDir dir("torrex_mesh_threads");
  testutil::writeFile(dir + "/mesh.2dm", text);
  auto read = [&](int threads, Built& b) {
    omp_set_num_threads(threads);
    testing::internal::CaptureStdout();
    setup::read2dm(dir + "/mesh.2dm", b.nodes, b.elements, b.strings);
    testing::internal::GetCapturedStdout();
  };
  Built one, several;
  read(1, one);
  read(7, several);
  omp_set_num_threads(1);
  EXPECT_EQ(one.nodes.size(), static_cast<std::size_t>((n + 1) * (n + 1)));
  EXPECT_EQ(one.elements.size(), static_cast<std::size_t>(2 * n * n));
  EXPECT_EQ(one.nodes, several.nodes);
  ASSERT_EQ(one.elements.size(), several.elements.size());
  for (auto a = one.elements.begin(), b = several.elements.begin(); a != one.elements.end(); ++a, ++b) {
    EXPECT_EQ(a->first, b->first);
    EXPECT_EQ(a->second.nodes, b->second.nodes);
    EXPECT_EQ(a->second.matid, b->second.matid);
    EXPECT_EQ(a->second.elevation, b->second.elevation);
    EXPECT_EQ(a->second.line, b->second.line);
  }
  EXPECT_EQ(one.elements.begin()->second.matid, 7);  // the highest rows, after the change
  EXPECT_EQ(one.elements.begin()->second.elevation, DBL_MIN);
  EXPECT_EQ(one.elements.rbegin()->second.elevation, 1.5);
  EXPECT_EQ(one.elements.rbegin()->second.line, 3u + (n + 1) * (n + 1) + 1u);
  EXPECT_EQ(one.strings, several.strings);
  EXPECT_EQ(several.strings.at("west"), (std::vector<std::uint32_t>{4969, 4938}));
}
