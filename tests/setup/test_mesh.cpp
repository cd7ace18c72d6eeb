// The 2dm reader, the mesh builder and the face and edge geometry.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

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
      {"short node", "MESH2D\nND 1 0 0\n", "parsing non-valid node #1 on line 2 of the mesh file: 5 fields expected, 4 found,"},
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
      {"unknown node", "MESH2D\n" + NODES + "E3T 1 1 2 9 1 0\n", "element #1 (line 6 of the mesh file) refers to unknown node #9"},
      {"clockwise", "MESH2D\n" + NODES + "E3T 1 1 3 2 1 0\n", "element #1 (line 6 of the mesh file) is clockwise"},
      {"zero area", "MESH2D\nND 1 0 0 0\nND 2 1 1 0\nND 3 2 2 0\nE3T 4 1 2 3 1 0\n", "element #4 (line 5 of the mesh file) is clockwise or has zero area"},
      {"non-manifold edge",
       "MESH2D\n" + NODES + "ND 5 1 -1 0\nND 6 0.5 2 0\nE3T 1 1 2 3 1 0\nE3T 2 1 5 2 1 0\nE3T 3 1 2 6 1 0\n",
       "element #3 (line 10 of the mesh file) cannot join the mesh"},
      {"nodestring without edge", "MESH2D\n" + NODES + "E3T 1 1 2 3 1 0\nNS 2 -4 cut\n", "no edges found for node string <cut>"},
      {"nodestring with unknown node", "MESH2D\n" + NODES + "E3T 1 1 2 3 1 0\nNS 1 -7 cut\n", "nodestring <cut> refers to unknown node #7"},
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
  build("ND 7 5 5 5\n\n   \nMESH2D\r\nNUM_MATERIALS_PER_ELEM 1\nND 10 0 0 -1\nND 20 1 0 2\nND 30 0 1 3\nND 40 9 9 9\n"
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
