// Invariants of the content tables that the content graph relies on.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "model/Definitions.h"
#include "setup/ContentTables.h"
#include "setup/ProcessFunctions.h"

using setup::ContentID;

namespace {

// The ids come from the keys of ContentDescription, so the tests below take that table as the
// reference for which contents exist.
std::set<ContentID> allIds() {
  std::set<ContentID> ids;
  for (auto& row : setup::ContentDescription) ids.insert(row.first);
  return ids;
}

// Appends the contents of one component table to values, so one multiset can gather several
// tables. A multiset keeps a content that two components claim, which a set would silently merge.
template <typename ID>
void collectComponentContents(const std::map<ID, ContentID>& table, const std::map<ID, Property>& props,
                              std::multiset<ContentID>& values) {
  for (auto& row : table) {
    EXPECT_TRUE(props.count(row.first)) << "component " << static_cast<int>(row.first) << " has no property row";
    values.insert(row.second);
  }
}

}  // namespace

// The sizes are fixed numbers, so adding or removing a row in one of these tables means changing
// its count here too.
TEST(ContentTables, SizesAndIds) {
  EXPECT_EQ(setup::ContentDescription.size(), 152u);
  EXPECT_EQ(setup::TempContentProps.size(), 26u);
  EXPECT_EQ(setup::ContentDependencies.size(), 122u);
  EXPECT_EQ(setup::ContentDependenciesRelaxed.size(), 8u);
  EXPECT_EQ(setup::Set2Content.size(), 21u);
  EXPECT_EQ(setup::Data2Content.size(), 34u);
  EXPECT_EQ(setup::Map2Content.size(), 34u);
  EXPECT_EQ(setup::Parameter2Content.size(), 24u);
  EXPECT_EQ(setup::Kernel2Content.size(), 12u);
  EXPECT_EQ(setup::processFunctionMap.size(), 152u);
  int expected = 0;
  for (auto& row : setup::ContentDescription) {
    // Ids run without gaps except for 17: after id 16 the counter stands at 17 and moves to 18
    // before the comparison. With 152 rows the last id is therefore 152. The rows must come in
    // ascending id order for this to work.
    if (expected == 17) ++expected;
    EXPECT_EQ(static_cast<int>(row.first), expected++);
    EXPECT_FALSE(row.second.empty());
    EXPECT_FALSE(setup::contentName(row.first).empty());
    EXPECT_TRUE(setup::processFunctionMap.count(row.first));
  }
  // The unused number gives an empty name instead of an exception.
  EXPECT_EQ(setup::contentName(static_cast<ContentID>(17)), "");
}

TEST(ContentTables, TemporaryProperties) {
  for (auto& row : setup::TempContentProps) {
    EXPECT_TRUE(setup::ContentDescription.count(row.first));
    EXPECT_NE(row.second.type, DataType::NODATA);
    if (row.first == ContentID::MESHVL) {
      EXPECT_EQ(row.second.size, 0);
      EXPECT_EQ(row.second.type, DataType::MESH);
    } else {
      EXPECT_GT(row.second.size, 0);
    }
  }
  // The trailing blank belongs to the expected name.
  EXPECT_EQ(setup::TempContentProps.at(ContentID::SRC_INFO).name, "src_info ");
  EXPECT_EQ(setup::TempContentProps.at(ContentID::BC_DATA).size, 50);
}

// The searched pieces contain runs of blanks, so collapsing whitespace in the descriptions fails
// here.
TEST(ContentTables, QuotedTextsKeepTheirBlanks) {
  EXPECT_NE(setup::ContentDescription.at(ContentID::CELLEDGESIGN).find("if the  cell is RIGHT"), std::string::npos);
  EXPECT_NE(setup::ContentDescription.at(ContentID::CELLHYDSTATE).find("By default         (WSE"), std::string::npos);
}

TEST(ContentTables, DependencyListsAreWellFormedAndAcyclic) {
  const std::set<ContentID> ids = allIds();
  // A content without a row in a table simply has no parents there.
  auto parentsOf = [&](ContentID c, bool withRelaxed) {
    std::vector<ContentID> parents;
    auto s = setup::ContentDependencies.find(c);
    if (s != setup::ContentDependencies.end()) parents = s->second;
    auto r = setup::ContentDependenciesRelaxed.find(c);
    if (withRelaxed && r != setup::ContentDependenciesRelaxed.end())
      parents.insert(parents.end(), r->second.begin(), r->second.end());
    return parents;
  };
  // The second pass adds the relaxed parents, since these could close a cycle that the strict
  // lists alone don't have.
  for (bool withRelaxed : {false, true}) {
    std::map<ContentID, int> state;  // 1 on the path, 2 done
    int longest = 0;
    // Longest chain of parents above c, counted in steps: 0 without parents, 1 if its parents have
    // none themselves. State 2 only takes c off the path; a later visit computes its depth again.
    std::function<int(ContentID)> depth = [&](ContentID c) -> int {
      EXPECT_NE(state[c], 1) << "cycle through content " << static_cast<int>(c);
      // EXPECT_NE doesn't stop the test, so without this return a cycle would recurse endlessly.
      if (state[c] == 1) return 0;
      state[c] = 1;
      int d = 0;
      for (ContentID p : parentsOf(c, withRelaxed)) d = std::max(d, 1 + depth(p));
      state[c] = 2;
      return d;
    };
    for (ContentID c : ids) longest = std::max(longest, depth(c));
    if (!withRelaxed) {
      // Eight steps, that is nine contents in a row, over strict parents only.
      EXPECT_EQ(longest, 8);
    }
  }
  for (auto& row : setup::ContentDependencies) {
    std::set<ContentID> seen;
    for (ContentID p : row.second) {
      EXPECT_TRUE(ids.count(p));
      EXPECT_NE(p, row.first);
      EXPECT_TRUE(seen.insert(p).second);
    }
  }
  for (auto& row : setup::ContentDependenciesRelaxed) {
    const std::vector<ContentID> strict = parentsOf(row.first, false);
    for (ContentID p : row.second) {
      // Relaxed parents have smaller ids than their content, so relaxed links can't form a cycle
      // among themselves.
      EXPECT_LT(static_cast<int>(p), static_cast<int>(row.first));
      EXPECT_EQ(std::count(strict.begin(), strict.end(), p), 0);
    }
  }
}

TEST(ContentTables, ComponentMapsCoverEveryContentOnce) {
  std::multiset<ContentID> values;
  collectComponentContents(setup::Set2Content, model::SetProps, values);
  collectComponentContents(setup::Data2Content, model::DataProps, values);
  collectComponentContents(setup::Map2Content, model::MapProps, values);
  collectComponentContents(setup::Parameter2Content, model::ParameterProps, values);
  collectComponentContents(setup::Kernel2Content, model::KernelProps, values);
  const std::set<ContentID> distinct(values.begin(), values.end());
  // 21 + 34 + 34 + 24 + 12 table rows; the equal distinct count shows that no content belongs to
  // two components.
  EXPECT_EQ(values.size(), 125u);
  EXPECT_EQ(distinct.size(), 125u);
  std::set<ContentID> parentsAnywhere;
  for (auto& row : setup::ContentDependencies) parentsAnywhere.insert(row.second.begin(), row.second.end());
  for (ContentID c : allIds()) {
    const bool temp = setup::TempContentProps.count(c) > 0;
    EXPECT_FALSE(temp && distinct.count(c)) << static_cast<int>(c);
    // The 125 component contents and 26 temporary ones make 151 of the 152 ids; KP_MOR_SOURCE is
    // the one in neither group.
    if (c != ContentID::KP_MOR_SOURCE) {
      EXPECT_TRUE(temp || distinct.count(c)) << static_cast<int>(c);
    }
    if (temp) {
      // A temporary content must be a strict parent of some content; being listed only as a
      // relaxed parent doesn't count.
      EXPECT_TRUE(parentsAnywhere.count(c)) << static_cast<int>(c);
    }
  }
  // Data arrays and parameters without a content are exactly the simulation-only ones.
  for (auto& row : model::DataProps) {
    const bool simulation = std::count(model::DataSimulation.begin(), model::DataSimulation.end(), row.first) > 0;
    // Comparing two bools for inequality demands exactly one of them: a data array either has a
    // content or is listed as simulation-only.
    EXPECT_NE(setup::Data2Content.count(row.first) > 0, simulation) << static_cast<int>(row.first);
  }
  for (auto& row : model::ParameterProps) {
    const bool simulation =
        std::count(model::ParameterSimulation.begin(), model::ParameterSimulation.end(), row.first) > 0;
    EXPECT_NE(setup::Parameter2Content.count(row.first) > 0, simulation) << static_cast<int>(row.first);
  }
}
