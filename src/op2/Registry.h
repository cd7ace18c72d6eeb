#pragma once
// Library state shared by the declaration, plan, report, back-end and file units (not part
// of the API).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "op2/Loop.h"

namespace op2 {
namespace detail {

struct LoopStats {
  long long calls = 0;
  double seconds = 0.0;
  int setSize = 0;
  int colours = 1;
};

// How one loop (name, set, argument list) runs: in element order, or colour by colour
// with the elements of each colour listed in ascending order.
struct Plan {
  bool coloured = false;
  std::vector<int> elements;
  std::vector<int> colourStart;  // colours + 1 offsets into elements
  bool indirect = false;
  int scratchSlots = 0;
  int reductions = 0;
  int runningReductions = 0;
  std::size_t reductionBytes = 0;
  LoopStats* stats = nullptr;
  void* deviceElements = nullptr;  // a device back end's copy of `elements`
};

struct ConstBlock {
  std::string name;
  std::string type;
  int dim = 0;
  char* data = nullptr;
};

using PlanKey = std::pair<std::string, std::vector<long long>>;

// What a device back end installs when it opens its device: copying a dat's device values
// to the host array, noting that the host changed a dat, and freeing every device copy
// (of dats, maps and plans) when the library shuts down. The host back ends install none.
struct DeviceHooks {
  void (*toHost)(op_dat dat) = nullptr;
  void (*hostChanged)(op_dat dat) = nullptr;
  void (*release)() = nullptr;
};

struct Registry {
  int diags = 0;
  unsigned generation = 1;  // changes whenever the plans are dropped
  std::vector<std::unique_ptr<op_set_core>> sets;
  std::vector<std::unique_ptr<op_map_core>> maps;
  std::vector<std::unique_ptr<op_dat_core>> dats;
  std::vector<ConstBlock> consts;
  std::map<PlanKey, Plan> plans;
  std::map<std::string, LoopStats> stats;
  DeviceHooks device;
};

Registry& registry();

// Builds the execution plan of a validated loop.
void buildPlan(Plan& plan, op_set set, const op_arg* args, int count);

// Runs all colours of a plan on the calling thread.
void runSequential(const Plan& plan, int setSize, RangeFn range, void* ctx, int slots);

// Checks every target of a map and keeps a private copy of the table; `origin` names
// where the table came from in messages.
op_map declareMapCopy(op_set from, op_set to, int dim, const int* values, const std::string& name,
                      const std::string& origin);

// Display name of a declaration or loop that may have none.
inline std::string label(const char* name) { return name ? std::string(name) : std::string("(unnamed)"); }

}  // namespace detail
}  // namespace op2
