// Content nodes, typed data, the factory and the processing passes.
#include <gtest/gtest.h>

#include <memory>

#include "dataio/Factory.h"
#include "frame/BaseException.h"
#include "setup/Content.h"
#include "setup/Factory.h"
#include "setup/ProcessFunctions.h"
#include "setup/Setup.h"

using setup::ContentID;

namespace {

// Runs `action`, expects it to end the run, and returns what it printed on standard error.
template <typename Action>
std::string failureOf(Action action) {
  // EXPECT_THROW turns a missing or a different exception into a non-fatal failure and carries on,
  // so the capture started here is always ended. That matters because gtest refuses a second
  // stderr capture while one is open.
  testing::internal::CaptureStderr();
  EXPECT_THROW(action(), BaseException);
  return testing::internal::GetCapturedStderr();
}

// The content has `rows` rows of `columns` ints. Every content made here is named "test", whatever
// its id, and the messages expected further down rely on that name.
std::unique_ptr<setup::Content> intContent(ContentID id, unsigned int rows, unsigned int columns) {
  auto c = std::make_unique<setup::Content>(id, Property{"test", static_cast<int>(columns), DataType::INTEGER}, "d");
  c->allocate(rows);
  return c;
}

}  // namespace

TEST(Substance, RangeTypeAndLockChecks) {
  // Rows run from 0 to 3 and columns from 0 to 1, so (3, 1) is the last valid cell and each bad
  // index below lies just past an end.
  auto c = intContent(ContentID::CELLSFIXINFO, 4, 2);
  c->setIntInArray(3, 1, 7);
  EXPECT_EQ(c->getIntOfArray(3, 1), 7);
  // The third case breaks both limits. The expected text is the row's (4>=4), not the column's
  // (2>=2), which pins that the row is checked first.
  struct Case {
    std::function<void()> action;
    const char* message;
  } cases[] = {
      {[&] { c->getIntOfArray(4, 1); }, "out of range (4>=4)"},
      {[&] { c->getIntOfArray(3, 2); }, "out of range (2>=2)"},
      {[&] { c->getIntOfArray(4, 2); }, "out of range (4>=4)"},
      {[&] { c->getDoubleScalar(); }, "data type is not <DOUBLE>"},
      {[&] { c->getMesh(); }, "data type is not <MESH>"},
  };
  for (auto& k : cases) EXPECT_NE(failureOf(k.action).find(k.message), std::string::npos) << k.message;
  c->setLocked();
  EXPECT_NE(failureOf([&] { c->setIntInVector(0, 1); }).find("no writing access!"), std::string::npos);
  // The lock covers this getter as well as the setters, while reading a column as a vector still
  // works on the locked content.
  EXPECT_NE(failureOf([&] { c->getRowOfInts(0); }).find("no writing access!"), std::string::npos);
  // Column 1 over the four rows: just row 3 was written, so the zeros also show that allocated
  // ints start at 0.
  EXPECT_EQ(c->getColumnVectorOfInts(1), (std::vector<int>{0, 0, 0, 7}));
}

TEST(Substance, ConstructionRules) {
  EXPECT_NE(failureOf([] { setup::Substance s(DataType::STRING, 2); }).find("string data: only size=1 allowed"),
            std::string::npos);
  EXPECT_NE(failureOf([] { setup::Substance s(DataType::MESH, 1); }).find("mesh data: only size=0 allowed"),
            std::string::npos);
  // An INTEGER of size 0 can be constructed; it is the allocation that is refused.
  setup::Substance zero(DataType::INTEGER, 0);
  EXPECT_NE(failureOf([&] { zero.allocate(3); }).find("nothing to allocate ..."), std::string::npos);
  setup::Substance none;
  // Compared as a whole, not searched: a substance without a type must print this one line and
  // nothing else.
  EXPECT_EQ(failureOf([&] { none.getSize(); }), " -> unknown data type\n");
  setup::Substance d(DataType::DOUBLE, 3);
  // Allocating zero rows is allowed. The length is then 0 and even index 0 is out of range.
  d.allocate(0);
  EXPECT_EQ(d.getLength(), 0u);
  EXPECT_NE(failureOf([&] { d.getDoubleOfArray(0, 0); }).find("out of range (0>=0)"), std::string::npos);
  setup::Substance m(DataType::MESH, 0);
  m.allocate(1);
  EXPECT_NE(m.getMesh(), nullptr);
  EXPECT_EQ(m.getTypeString(), "");
}

TEST(ProcessingNode, ReadinessRelictsAndChildren) {
  auto a = intContent(ContentID::CELLSFIXINFO, 1, 1);
  auto b = intContent(ContentID::CLREGION_INFO, 1, 1);
  auto child = intContent(ContentID::CLSOURCE_INFO, 1, 1);
  EXPECT_TRUE(a->readyToProcess());
  // The link is made on both sides: the child is given its parents here, and each parent is given
  // its child below. One processed parent of two is not enough to make the child ready.
  child->setParents({{a->getID(), a.get()}, {b->getID(), b.get()}});
  a->addChild(child->getID(), child.get());
  b->addChild(child->getID(), child.get());
  EXPECT_FALSE(child->readyToProcess());
  a->setProcessed(setup::ProcessingLevel::WRITING);
  EXPECT_FALSE(child->readyToProcess());
  b->setProcessed(setup::ProcessingLevel::WRITING);
  EXPECT_TRUE(child->readyToProcess());
  // Fetching a parent marks it as used. The other parent, CLREGION_INFO, is never fetched, so
  // setProcessed below warns about one relict; both parents are called "test", so the text alone
  // does not tell which.
  child->getParent(ContentID::CELLSFIXINFO);
  testing::internal::CaptureStdout();
  child->setProcessed(setup::ProcessingLevel::WRITING);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " -> WARNING: Content <test> has dependency relicts:\n -> WARNING: <test>\n");
  EXPECT_NE(
      failureOf([&] { child->getParent(ContentID::MESHVL); }).find("content <0> is not a parent of content <test>."),
      std::string::npos);
}

TEST(Factory, CreatesTemporaryAndLinkedContentsAndRefusesUnknownIds) {
  // The factory returns a raw pointer that the caller owns, hence the unique_ptr around each
  // result.
  std::unique_ptr<api::IContent> mesh(setup::Factory::createContent(ContentID::MESHVL));
  EXPECT_EQ(mesh->getName(), "mesh");
  EXPECT_EQ(mesh->getType(), DataType::MESH);
  std::unique_ptr<api::IContent> linked(setup::Factory::createContent(ContentID::CELLHYDSTATE));
  EXPECT_EQ(linked->getName(), "");
  EXPECT_EQ(linked->getType(), DataType::NODATA);
  EXPECT_EQ(linked->checkKernelID(), -1);
  std::unique_ptr<api::IContent> plan(setup::Factory::createContent(ContentID::KP_MOR_WALLFLUX));
  EXPECT_EQ(plan->checkKernelID(), 14);
  // 17 lies between ids that exist, such as 8 and 37, so a check of the lowest and highest id
  // would not catch it; the description itself has to be looked up.
  for (int id : {17, 153, -1})
    EXPECT_NE(failureOf([&] {
                setup::Factory::createContent(static_cast<ContentID>(id));
              }).find("content description not found for <id=" + std::to_string(id) + ">"),
              std::string::npos);
}

// A content reads a required key with a found flag of its own: the key found never sets the
// processor's validity flag back to true once an earlier content has cleared it.
TEST(ContentFunctions, AFoundKeyNeverSetsAClearedValidityFlagBack) {
  const std::string withMesh = R"({"SETUP": {"DOMAIN": {"VELMARO_2D": {"GEOMETRY": {"mesh_file": "m.2dm"}}}}})";
  const std::string without = R"({"SETUP": {"DOMAIN": {"VELMARO_2D": {"GEOMETRY": {"REGIONDEF": []}}}}})";
  // The first case is the decisive one: the key is found, yet a flag that was already false must
  // stay false. Assigning the found flag straight to `valid` would turn it true. The third case
  // shows that a missing key still clears a true flag.
  const struct {
    std::string document;
    bool before, after;
  } cases[] = {{withMesh, false, false}, {withMesh, true, true}, {without, true, false}, {without, false, false}};
  std::unique_ptr<api::IContent> mesh(setup::Factory::createContent(ContentID::MESHVL));
  for (const auto& c : cases) {
    std::unique_ptr<api::ICommandFileReader> reader(dataio::Factory::createCommandFileReader(c.document));
    bool valid = c.before;
    // Captured and dropped, since this test looks at the flag alone and not at any message.
    testing::internal::CaptureStderr();
    setup::processFunctionMap.at(ContentID::MESHVL)(mesh.get(), reader.get(), valid, false);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(valid, c.after) << c.document << " " << c.before;
  }
}

TEST(Passes, OrderFollowsIdsAndParentsAndACycleIsReported) {
  // MESHVL (0) <- CELLBOTTOMEL (8) <- CELLHYDSTATE (7): 7 waits for the pass after 8.
  auto mesh = intContent(ContentID::MESHVL, 1, 1);
  auto bed = intContent(ContentID::CELLBOTTOMEL, 1, 1);
  auto hyd = intContent(ContentID::CELLHYDSTATE, 1, 1);
  bed->setParents({{mesh->getID(), mesh.get()}});
  mesh->addChild(bed->getID(), bed.get());
  hyd->setParents({{bed->getID(), bed.get()}});
  bed->addChild(hyd->getID(), hyd.get());
  // The map is walked in ascending id order: 0, 7, 8. In the first pass 0 is processed, 7 is
  // skipped because its parent 8 is still waiting, and 8 runs because 0 is done. The second pass
  // takes 7, which gives 0, 8, 7.
  std::map<ContentID, api::IContent*> map = {
      {ContentID::MESHVL, mesh.get()}, {ContentID::CELLBOTTOMEL, bed.get()}, {ContentID::CELLHYDSTATE, hyd.get()}};
  std::vector<int> order;
  setup::processInPasses(map, [&](const ContentID& id, api::IContent* c) {
    order.push_back(static_cast<int>(id));
    // The callback has to mark the content as processed, because a child becomes ready through its
    // parents' marks.
    c->setProcessed(setup::ProcessingLevel::VALIDATION);
  });
  EXPECT_EQ(order, (std::vector<int>{0, 8, 7}));
  // Finished contents are taken out of the caller's map; the contents themselves still belong to
  // the unique_ptrs above.
  EXPECT_TRUE(map.empty());

  auto x = intContent(ContentID::NCELLS, 1, 1);
  auto y = intContent(ContentID::NEDGES, 1, 1);
  // Each is the other's parent, so neither can ever become ready. The passes must end with an
  // error instead of looping, and the ids still waiting are listed in map order, 5 before 37.
  x->setParents({{y->getID(), y.get()}});
  y->setParents({{x->getID(), x.get()}});
  std::map<ContentID, api::IContent*> cycle = {{ContentID::NCELLS, x.get()}, {ContentID::NEDGES, y.get()}};
  const std::string err = failureOf([&] { setup::processInPasses(cycle, [](const ContentID&, api::IContent*) {}); });
  EXPECT_NE(err.find("dependency cycle in the content graph; contents still waiting: <5> <37>"), std::string::npos);
}
