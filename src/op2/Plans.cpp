// Loop plans: the checks of a loop's arguments (once per loop name, set and argument
// list), the per-call argument views, the colouring that keeps every shared target's
// order, and the sequential back end that runs a plan on the calling thread.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>

#include "op2/Registry.h"
#include "op2/op2.h"

namespace op2 {
namespace detail {

namespace {

// Finds or builds the plan of a loop call and keeps its timing. beginLoop packs the call into a
// numeric key and looks it up in the call site's cache, then in the registry; on a miss in both,
// it validates the arguments and builds a plan. It refills the argument views on every call and
// returns a LoopRun. Sequential::run takes the plan from that LoopRun and passes element ranges to
// the loop's RangeFn, and endLoop uses it to add the call to the statistics. hostLoopBegin and
// hostLoopEnd bracket the run on host back ends.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Minimum and maximum are not listed because callers skip global arguments before asking.
bool writes(op_access acc) { return acc == OP_WRITE || acc == OP_RW || acc == OP_INC; }

// Strips namespaces and the address-of from the kernel's spelling in the loop call.
std::string kernelLabel(const char* kernel) {
  std::string k = kernel ? kernel : "";
  // Cuts at the last "::", which also drops an address-of in front of the namespace: "&app::flux"
  // has it at position 4, so the text from position 6, "flux", is kept.
  const auto colon = k.rfind("::");
  if (colon != std::string::npos) k = k.substr(colon + 2);
  while (!k.empty() && (k.front() == '&' || k.front() == ' ')) k.erase(0, 1);
  return k;
}

// The order of the checks matters: the data and the map are tested for null before anything is
// read through them, and buildPlan later indexes map rows relying on these limits.
void validateLoop(const char* kernel, const char* name, op_set set, const op_arg* args, const ArgExpect* expect,
                  int count) {
  const std::string loop = label(name);
  if (!set) fatal("loop " + loop + ": no set given");
  for (int i = 0; i < count; ++i) {
    const op_arg& a = args[i];
    const std::string where = "loop " + loop + " (kernel " + kernelLabel(kernel) + "), argument " + std::to_string(i);
    // An argument that is off may carry no data or map, so nothing more of it is looked at.
    if (!a.opt) continue;
    if (a.global) {
      if (expect[i].vector) fatal(where + ": a global argument cannot feed a vector parameter");
      if (a.typeCode != expect[i].typeCode)
        fatal(where + ": global of type " + typeNameOf(a.typeCode) + " but the kernel takes " +
              typeNameOf(expect[i].typeCode));
      continue;
    }
    if (!a.dat) fatal(where + ": no data declared for this argument");
    const op_dat d = a.dat;
    if (d->typeCode != expect[i].typeCode)
      fatal(where + ": data " + d->name + " holds " + d->type + " but the kernel takes " +
            typeNameOf(expect[i].typeCode));
    if (!a.map) fatal(where + ": data " + d->name + " is passed without a map");
    // The identity map marks direct data: the element number is itself the index, so the data must
    // live on the loop set.
    if (a.map == identityMap()) {
      if (expect[i].vector) fatal(where + ": direct data " + d->name + " cannot feed a vector parameter");
      if (d->set != set)
        fatal(where + ": data " + d->name + " lives on set " + d->set->name + ", not on the loop set " + set->name);
      continue;
    }
    const op_map m = a.map;
    if (m->from != set)
      fatal(where + ": map " + m->name + " starts from set " + m->from->name + ", not from the loop set " + set->name);
    if (m->to != d->set)
      fatal(where + ": map " + m->name + " leads to set " + m->to->name + " but data " + d->name + " lives on set " +
            d->set->name);
    // An index of zero or more picks one slot of the map row, and a negative one, -k, asks for the
    // first k targets as a vector. With a map of dimension 4, indices 3 and -4 pass while 4 and -5
    // are refused.
    if (a.idx >= 0) {
      if (expect[i].vector) fatal(where + ": map index " + std::to_string(a.idx) + " feeds a vector parameter");
      if (a.idx >= m->dim)
        fatal(where + ": map index " + std::to_string(a.idx) + " beyond the " + std::to_string(m->dim) +
              " targets of map " + m->name);
    } else {
      if (!expect[i].vector) fatal(where + ": vector map index " + std::to_string(a.idx) + " feeds a single pointer");
      if (-a.idx > m->dim)
        fatal(where + ": vector of " + std::to_string(-a.idx) + " targets beyond the " + std::to_string(m->dim) +
              " targets of map " + m->name);
    }
  }
}

// Runs for cached plans too, because the addresses of globals and of the data are not part of the
// key and may differ between calls. The totals written into the plan follow from keyed values, so
// a repeated key gives the same totals.
void fillViews(const op_arg* args, int count, ArgView* views, Plan& plan) {
  int slots = 0;
  int reductions = 0;
  int running = 0;
  std::size_t offset = 0;
  for (int i = 0; i < count; ++i) {
    const op_arg& a = args[i];
    ArgView& v = views[i];
    // An argument that is off keeps this state: null data, no map and stride 0, so every element
    // gets a null pointer.
    v = ArgView();
    v.acc = a.acc;
    if (!a.opt) continue;
    if (a.global) {
      v.data = a.globalData;
      v.count = a.dim;
      v.valueSize = a.typeCode == TYPE_DOUBLE ? sizeof(double) : sizeof(int);
      if (a.acc == OP_READ) {
        v.kind = ARG_GLOBAL;
      } else {
        v.kind = ARG_REDUCTION;
        // Each reduction starts on a multiple of 8 bytes so that doubles are aligned: after a
        // single int at offset 0 the next free byte is 4, and the next reduction goes to 8.
        offset = (offset + 7) / 8 * 8;
        v.redOffset = offset;
        v.running = a.running;
        offset += static_cast<std::size_t>(v.count) * v.valueSize;
        ++reductions;
        if (a.running) ++running;
      }
      continue;
    }
    const op_dat d = a.dat;
    v.data = d->data;
    v.valueSize = d->valueSize;
    v.stride = static_cast<std::size_t>(d->dim) * d->valueSize;
    if (a.map == identityMap()) {
      v.kind = ARG_DIRECT;
    } else if (a.idx >= 0) {
      v.kind = ARG_INDIRECT;
      // Shifting the base by the slot lets the fetch code use map[e * mapDim] alone: with
      // dimension 4 and index 2, element 5 reads entry 2 + 20 = 22 of the full map.
      v.map = a.map->map + a.idx;
      v.mapDim = a.map->dim;
    } else {
      v.kind = ARG_VECTOR;
      v.map = a.map->map;
      v.mapDim = a.map->dim;
      v.count = -a.idx;
      // Vector arguments get consecutive stretches of the scratch array: two of 3 and 4 targets
      // start at slots 0 and 3, and scratchSlots becomes 7.
      v.slot = slots;
      slots += v.count;
    }
  }
  plan.scratchSlots = slots;
  plan.reductions = reductions;
  plan.runningReductions = running;
  plan.reductionBytes = offset;
}

// Everything of a loop call that decides its plan, as plain numbers.
void planKey(const char* kernel, op_set set, const op_arg* args, int count, long long* key) {
  *key++ = reinterpret_cast<std::intptr_t>(kernel);
  *key++ = reinterpret_cast<std::intptr_t>(set);
  for (int i = 0; i < count; ++i) {
    const op_arg& a = args[i];
    *key++ = reinterpret_cast<std::intptr_t>(a.opt ? a.dat : nullptr);
    *key++ = reinterpret_cast<std::intptr_t>(a.opt ? a.map : nullptr);
    *key++ = a.idx;
    *key++ = (a.acc << 4) | (a.opt ? 1 : 0) | (a.global ? 2 : 0) | (a.running ? 4 : 0);
    *key++ = a.typeCode;
    *key++ = a.dim;
  }
}

// These two sizes must match what planKey writes, the head and then the values per argument;
// otherwise it would overrun the buffer or leave compared entries unset.
constexpr int kKeyHead = 2;
constexpr int kKeyPerArg = 6;

}  // namespace

LoopRun beginLoop(const char* kernel, const char* name, op_set set, const op_arg* args, const ArgExpect* expect,
                  int count, ArgView* views, PlanCache* cache) {
  Registry& r = registry();
  const std::size_t keySize = kKeyHead + static_cast<std::size_t>(count) * kKeyPerArg;
  // Room for 32 arguments, 2 + 32 * 6 = 194 numbers, on the stack; longer lists use the heap.
  long long fixedKey[kKeyHead + 32 * kKeyPerArg];
  std::vector<long long> bigKey;
  long long* key = fixedKey;
  if (keySize > sizeof fixedKey / sizeof fixedKey[0]) {
    bigKey.resize(keySize);
    key = bigKey.data();
  }
  planKey(kernel, set, args, count, key);
  const char* loopName = name ? name : "(unnamed)";
  Plan* plan = nullptr;
  if (cache) {
    for (auto& e : cache->entries) {
      // An entry of another registry generation is passed over, so its plan pointer is not
      // followed. Comparing sizes first keeps memcmp within the stored key and rejects entries
      // never filled, whose key is empty.
      if (e.generation == r.generation && e.key.size() == keySize && e.name == loopName &&
          std::memcmp(e.key.data(), key, keySize * sizeof(long long)) == 0) {
        plan = static_cast<Plan*>(e.plan);
        break;
      }
    }
  }
  if (!plan) {
    PlanKey full;
    full.first = loopName;
    full.second.assign(key, key + keySize);
    auto found = r.plans.find(full);
    if (found == r.plans.end()) {
      validateLoop(kernel, name, set, args, expect, count);
      Plan fresh;
      buildPlan(fresh, set, args, count);
      // Statistics are filed by loop name alone, so plans that share a name add to one record, and
      // its set size and colours come from the plan built last. The name must be read before
      // `full` is moved from below.
      LoopStats& stats = r.stats[full.first];
      stats.setSize = set->size;
      // colourStart has one entry more than there are colours; an uncoloured plan counts as one
      // colour.
      stats.colours = fresh.coloured ? static_cast<int>(fresh.colourStart.size()) - 1 : 1;
      fresh.stats = &stats;
      found = r.plans.emplace(std::move(full), std::move(fresh)).first;
    }
    plan = &found->second;
    if (cache) {
      // Entries are replaced in turn, so a fifth distinct call overwrites the oldest one. Plans
      // found in the registry are entered here as well as new ones.
      auto& e = cache->entries[cache->next];
      cache->next = (cache->next + 1) % PlanCache::kEntries;
      e.generation = r.generation;
      e.name = loopName;
      e.key.assign(key, key + keySize);
      e.plan = plan;
    }
  }
  // Must precede the copies into `run` below, since it sets the plan's slot and reduction totals.
  fillViews(args, count, views, *plan);
  if (r.diags > 2) {
    if (plan->indirect)
      std::cout << " kernel routine with indirection: " << kernelLabel(kernel) << "\n";
    else
      std::cout << " kernel routine w/o indirection:  " << kernelLabel(kernel);
  }
  LoopRun run;
  run.plan = plan;
  run.setSize = set->size;
  run.scratchSlots = plan->scratchSlots;
  run.reductions = plan->reductions;
  run.runningReductions = plan->runningReductions;
  run.mapped = plan->indirect;
  run.reductionBytes = plan->reductionBytes;
  // Taken last, so lookup, validation and colouring do not count as loop time.
  run.started = now();
  return run;
}

// Access is not considered here, so data passed as OP_WRITE are fetched too; hostLoopEnd does
// select by access.
void hostLoopBegin(const op_arg* args, int count) {
  for (int i = 0; i < count; ++i)
    if (args[i].opt && !args[i].global && args[i].dat) fetchToHost(args[i].dat);
}

void hostLoopEnd(const op_arg* args, int count) {
  for (int i = 0; i < count; ++i)
    if (args[i].opt && !args[i].global && args[i].dat && writes(args[i].acc)) hostChanged(args[i].dat);
}

// Needs the LoopRun that beginLoop returned, for its start time. The plan is const, but the record
// it points to can still be updated.
void endLoop(const LoopRun& run) {
  LoopStats* s = static_cast<const Plan*>(run.plan)->stats;
  s->calls += 1;
  s->seconds += now() - run.started;
}

// Without colours the list is null and positions are the elements themselves; with colours,
// positions index plan.elements. Thread 0 does all the work, so any other accumulators keep their
// initial values.
void runSequential(const Plan& plan, int setSize, RangeFn range, void* ctx, int /*slots*/) {
  if (!plan.coloured) {
    range(ctx, nullptr, 0, setSize, 0);
    return;
  }
  const int colours = static_cast<int>(plan.colourStart.size()) - 1;
  for (int c = 0; c < colours; ++c) range(ctx, plan.elements.data(), plan.colourStart[c], plan.colourStart[c + 1], 0);
}

// Expects a fresh plan, which the early returns leave uncoloured. The colouring depends on the map
// entries as they are now, while the key identifies a map only by its address.
void buildPlan(Plan& plan, op_set set, const op_arg* args, int count) {
  const int n = set->size;
  plan.indirect = false;
  for (int i = 0; i < count; ++i)
    if (args[i].opt && !args[i].global && args[i].map != identityMap()) plan.indirect = true;
  // Data that one element may write while another reaches it through a map need an
  // order: each element takes the colour one above the last colour that touched a
  // shared target in a conflicting way, so colours run in order keep every target's
  // sequence of accesses exactly as in element order.
  std::vector<op_dat> conflicting;
  // Writing and mapped access may come from different arguments: data read directly and
  // incremented through a map conflict, while data that every argument reaches directly do not.
  // Each is listed once, so all its arguments share one history.
  for (int i = 0; i < count; ++i) {
    const op_arg& a = args[i];
    if (!a.opt || a.global) continue;
    bool written = false, reached = false;
    for (int j = 0; j < count; ++j) {
      const op_arg& b = args[j];
      if (!b.opt || b.global || b.dat != a.dat) continue;
      written = written || writes(b.acc);
      reached = reached || b.map != identityMap();
    }
    if (written && reached && std::find(conflicting.begin(), conflicting.end(), a.dat) == conflicting.end())
      conflicting.push_back(a.dat);
  }
  if (conflicting.empty() || n == 0) return;
  // Per target, the highest colour that wrote or read it so far; -1 means untouched, so a first
  // access allows colour 0.
  std::vector<std::vector<int>> lastWrite(conflicting.size()), lastRead(conflicting.size());
  for (std::size_t d = 0; d < conflicting.size(); ++d) {
    lastWrite[d].assign(static_cast<std::size_t>(conflicting[d]->set->size), -1);
    lastRead[d].assign(static_cast<std::size_t>(conflicting[d]->set->size), -1);
  }
  // Calls visit(data index, target, writes) for each access of element e to conflicting data; one
  // target may come up several times.
  auto forTargets = [&](int e, auto&& visit) {
    for (int i = 0; i < count; ++i) {
      const op_arg& a = args[i];
      if (!a.opt || a.global) continue;
      const auto d = std::find(conflicting.begin(), conflicting.end(), a.dat);
      if (d == conflicting.end()) continue;
      const std::size_t di = static_cast<std::size_t>(d - conflicting.begin());
      const bool w = writes(a.acc);
      if (a.map == identityMap()) {
        visit(di, e, w);
      } else {
        const int* row = a.map->map + static_cast<std::size_t>(e) * a.map->dim;
        if (a.idx >= 0) {
          visit(di, row[a.idx], w);
        } else {
          for (int k = 0; k < -a.idx; ++k) visit(di, row[k], w);
        }
      }
    }
  };
  std::vector<int> colour(static_cast<std::size_t>(n));
  int colours = 0;
  // Two passes per element: the first reads the marks of earlier elements, the second leaves its
  // own. Merged, an element reaching a target twice would push up its own colour. Edges (0,1),
  // (1,2), (2,3), (4,5) that increment their nodes get colours 0, 1, 2, 0.
  for (int e = 0; e < n; ++e) {
    int c = 0;
    forTargets(e, [&](std::size_t d, int t, bool w) {
      // A write must follow earlier reads and writes, a read only earlier writes, so readers can
      // share a colour. If a target was written in colour 0 and read in colour 2, a read needs at
      // least 1 and a write at least 3.
      const int after = w ? std::max(lastWrite[d][t], lastRead[d][t]) : lastWrite[d][t];
      c = std::max(c, after + 1);
    });
    forTargets(e, [&](std::size_t d, int t, bool w) {
      // The maximum matters for reads: a later reader may have a lower colour than an earlier one,
      // and the next write must still come after both.
      int& last = w ? lastWrite[d][t] : lastRead[d][t];
      last = std::max(last, c);
    });
    colour[e] = c;
    colours = std::max(colours, c + 1);
  }
  // With one colour no elements conflict, so the plain range over the set serves without a list.
  if (colours <= 1) return;
  plan.coloured = true;
  plan.colourStart.assign(static_cast<std::size_t>(colours) + 1, 0);
  // A counting sort: counts go one place up so that the running sum gives each colour's start.
  // Colours 0, 1, 2, 0 give 0, 2, 1, 1, then starts 0, 2, 3, 4.
  for (int e = 0; e < n; ++e) ++plan.colourStart[colour[e] + 1];
  for (int c = 0; c < colours; ++c) plan.colourStart[c + 1] += plan.colourStart[c];
  plan.elements.assign(static_cast<std::size_t>(n), 0);
  // A copy of the starts serves as write positions, leaving colourStart intact. Elements stay
  // ascending within a colour; the example above yields 0, 3, 1, 2.
  std::vector<int> fill(plan.colourStart.begin(), plan.colourStart.end() - 1);
  for (int e = 0; e < n; ++e) plan.elements[fill[colour[e]]++] = e;
}

}  // namespace detail

// LoopRun carries the plan as an untyped pointer, set by beginLoop, so the loop template does not
// depend on the layout of Plan.
void Sequential::run(const detail::LoopRun& run, detail::RangeFn range, void* ctx, int slots) {
  detail::runSequential(*static_cast<const detail::Plan*>(run.plan), run.setSize, range, ctx, slots);
}

}  // namespace op2
