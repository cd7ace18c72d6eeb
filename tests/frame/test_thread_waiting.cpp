// The programs' own default for how waiting OpenMP threads wait, and the user's setting
// winning over it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame/ThreadWaiting.h"

namespace {

using Variables = std::map<std::string, std::string>;

// Imitates getenv on a fixed table: null for a variable that is not set, its text otherwise. A
// variable set to an empty text thus still counts as set.
frame::Environment environmentOf(const Variables& variables) {
  // The table is captured by copy, so the returned pointers refer to the function object's own
  // strings and stay valid as long as it lives.
  return [variables](const char* name) -> const char* {
    const auto at = variables.find(name);
    return at == variables.end() ? nullptr : at->second.c_str();
  };
}

}  // namespace

TEST(ThreadWaiting, TheProgramStartsAgainOnlyWhenTheUserHasSetNeitherVariableAndOnlyOnce) {
  struct Case {
    Variables variables;
    bool restart;
  };
  // An unrelated variable such as OMP_NUM_THREADS does not prevent the restart, while an empty
  // OMP_WAIT_POLICY does, because being set is what counts.
  const std::vector<Case> cases = {
      {{}, true},
      {{{"OMP_NUM_THREADS", "8"}}, true},
      {{{"OMP_WAIT_POLICY", "active"}}, false},
      {{{"OMP_WAIT_POLICY", "passive"}}, false},
      {{{"OMP_WAIT_POLICY", ""}}, false},
      {{{"GOMP_SPINCOUNT", "10000"}}, false},
      {{{"OMP_WAIT_POLICY", "active"}, {"GOMP_SPINCOUNT", "1000"}}, false},
      // The second start, with what the first one set, goes on.
      {{{frame::kWaitPolicyVariable, frame::kDefaultWaitPolicy}, {frame::kWaitDefaultMarker, "1"}}, false},
      // Even a second start whose policy went missing does not start a third time.
      {{{frame::kWaitDefaultMarker, "1"}}, false},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Lists the variables of the case for the failure message; it is empty for the first case.
    for (const auto& [name, value] : c.variables) shown += name + "=" + value + " ";
    EXPECT_EQ(frame::needsWaitingDefault(environmentOf(c.variables)), c.restart) << shown;
  }
}

TEST(ThreadWaiting, TheThreadLineTellsTheProgramsDefaultFromTheUsersSetting) {
  struct Case {
    Variables variables;
    // failure is the system's message after a restart that did not work, and empty when there was
    // none to report.
    std::string failure, line;
  };
  // The first two cases have the same policy and differ only in the marker variable, which alone
  // turns "set by the user" into "the program's default".
  const std::vector<Case> cases = {
      {{{"OMP_WAIT_POLICY", "passive"}, {"TORREX_THREAD_WAIT_DEFAULT", "1"}},
       "",
       "OMP_WAIT_POLICY=passive (the program's default)"},
      {{{"OMP_WAIT_POLICY", "passive"}}, "", "OMP_WAIT_POLICY=passive (set by the user)"},
      {{{"OMP_WAIT_POLICY", "active"}}, "", "OMP_WAIT_POLICY=active (set by the user)"},
      {{{"GOMP_SPINCOUNT", "10000"}}, "", "GOMP_SPINCOUNT=10000 (set by the user)"},
      {{{"OMP_WAIT_POLICY", "passive"}, {"GOMP_SPINCOUNT", "0"}},
       "",
       "OMP_WAIT_POLICY=passive, GOMP_SPINCOUNT=0 (set by the user)"},
      {{}, "", "the OpenMP library's default (spinning)"},
      {{},
       "No such file or directory",
       "the OpenMP library's default (spinning); the restart with OMP_WAIT_POLICY=passive failed: No such file or "
       "directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(frame::describeWaiting(environmentOf(c.variables), c.failure), c.line);
}
