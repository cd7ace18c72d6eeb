// Declarations of sets, maps, data, constants and loop arguments, the checks they pass,
// and the one way the library stops a run whose declarations do not match.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "op2/Registry.h"
#include "op2/op2.h"

namespace op2 {

// Sets, maps, data and constants are checked and entered in one shared registry, and a failed
// check prints one message and ends the process with status 2. Normal output is flushed first, so
// it comes out ahead of the message. Callers get plain pointers to records that the registry owns,
// valid until op_exit clears it. Two flags on a dat tell whether its host and device values are
// current, and fetchToHost copies back only when the host is stale. Renumbering a set rewrites its
// data, the maps touching it and its index tables together.
void declarationMismatch(const std::string& message) {
  std::fflush(stdout);
  std::cout.flush();
  std::cerr << " -> " << message << std::endl;
  std::exit(2);
}

namespace detail {

namespace {
op_map_core identity;
}  // namespace

// The registry is built on the first call, so code that runs during static initialisation can use
// it already.
Registry& registry() {
  static Registry r;
  return r;
}

op_map identityMap() { return &identity; }
int diagnosticsLevel() { return registry().diags; }

void fatal(const std::string& message) { declarationMismatch(message); }

// The comparison is exact, and null counts as unknown, so callers need no null check of their own.
int typeCodeOfName(const char* type) {
  if (!type) return TYPE_UNKNOWN;
  if (std::strcmp(type, "double") == 0) return TYPE_DOUBLE;
  if (std::strcmp(type, "float") == 0) return TYPE_FLOAT;
  if (std::strcmp(type, "int") == 0) return TYPE_INT;
  return TYPE_UNKNOWN;
}

const char* typeNameOf(int typeCode) {
  switch (typeCode) {
    case TYPE_DOUBLE:
      return "double";
    case TYPE_FLOAT:
      return "float";
    case TYPE_INT:
      return "int";
    default:
      return "an unsupported type";
  }
}

namespace {
void checkType(const char* type, int typeCode, std::size_t valueSize, const std::string& what) {
  const int named = typeCodeOfName(type);
  if (named == TYPE_UNKNOWN)
    fatal(what + ": unsupported type name '" + (type ? type : "") + "' (double, float or int)");
  // The name must fit both the kind and the width of the element type: "float" given for 8-byte
  // double elements stops here, since its code differs and 4 is not 8.
  if (named != typeCode || (named == TYPE_DOUBLE ? 8u : 4u) != valueSize)
    fatal(what + ": type name '" + type + "' does not fit the element type " + typeNameOf(typeCode));
}
}  // namespace

op_dat declareDat(op_set set, int dim, const char* type, int typeCode, std::size_t valueSize, char* data,
                  const char* name) {
  const std::string what = "data " + label(name);
  if (!set) fatal(what + ": no set given");
  if (dim < 1) fatal(what + ": " + std::to_string(dim) + " values per element");
  checkType(type, typeCode, valueSize, what);
  // An empty set may come without memory; only a set with elements needs a pointer.
  if (!data && set->size > 0)
    fatal(what + ": no memory for the " + std::to_string(set->size) + " elements of set " + set->name);
  auto d = std::make_unique<op_dat_core>();
  // The index is the position the record takes in the registry, so it must be read before the push
  // below.
  d->index = static_cast<int>(registry().dats.size());
  d->set = set;
  d->dim = dim;
  d->typeCode = typeCode;
  d->valueSize = static_cast<int>(valueSize);
  d->data = data;
  // The memory stays the caller's, and op_exit frees only owned data. op_decl_dat_hdf5 sets the
  // flag afterwards for the buffer it allocated.
  d->owned = false;
  d->type = type;
  d->name = label(name);
  registry().dats.push_back(std::move(d));
  return registry().dats.back().get();
}

void declareConst(int dim, const char* type, int typeCode, std::size_t valueSize, char* data, const char* name) {
  const std::string what = "constant " + label(name);
  if (dim < 1 || !data) fatal(what + ": needs at least one value");
  checkType(type, typeCode, valueSize, what);
  registry().consts.push_back(ConstBlock{label(name), type, dim, data});
}

op_arg makeGlobalArg(char* data, int dim, const char* type, int typeCode, std::size_t valueSize, op_access acc) {
  const std::string what = std::string("global argument of type ") + (type ? type : "");
  if (!data || dim < 1) fatal(what + ": needs at least one value");
  checkType(type, typeCode, valueSize, what);
  // The remaining access kinds are refused, as a global here can only be read or reduced by
  // minimum or maximum.
  if (acc != OP_READ && acc != OP_MIN && acc != OP_MAX)
    fatal(what + ": a global is read or reduced by minimum or maximum");
  op_arg a;
  a.global = true;
  a.globalData = data;
  a.dim = dim;
  a.typeCode = typeCode;
  a.acc = acc;
  return a;
}

// Checks every target and keeps a private copy of the table.
op_map declareMapCopy(op_set from, op_set to, int dim, const int* values, const std::string& name,
                      const std::string& origin) {
  if (!from || !to) fatal("map " + name + origin + ": source or target set missing");
  if (dim < 1) fatal("map " + name + origin + ": " + std::to_string(dim) + " targets per element");
  // The product is formed in std::size_t, because two int factors can overflow: 600,000,000
  // elements with 4 targets give 2,400,000,000 entries.
  const std::size_t count = static_cast<std::size_t>(from->size) * static_cast<std::size_t>(dim);
  int* table = nullptr;
  if (count > 0) {
    if (!values)
      fatal("map " + name + origin + ": no table for the " + std::to_string(from->size) + " elements of set " +
            from->name);
    for (std::size_t i = 0; i < count; ++i) {
      // Later code uses targets as indices without checking them again, so a bad one must stop the
      // run here. With dim 3, entry 7 is reported as element 2, slot 1.
      if (values[i] < 0 || values[i] >= to->size)
        fatal("map " + name + origin + ": element " + std::to_string(i / dim) + " slot " + std::to_string(i % dim) +
              " holds " + std::to_string(values[i]) + ", outside the " + std::to_string(to->size) +
              " elements of set " + to->name);
    }
    // The table comes from malloc because op_exit releases it with free. With no entries it stays
    // null, which free accepts.
    table = static_cast<int*>(std::malloc(count * sizeof(int)));
    if (!table) fatal("map " + name + origin + ": out of memory");
    std::memcpy(table, values, count * sizeof(int));
  }
  auto m = std::make_unique<op_map_core>();
  m->index = static_cast<int>(registry().maps.size());
  m->from = from;
  m->to = to;
  m->dim = dim;
  m->map = table;
  m->name = name;
  registry().maps.push_back(std::move(m));
  return registry().maps.back().get();
}

// fileIndex[i] is the file row of the element at memory position i. With fileIndex {2, 0, 1},
// FileToMemory fills memory row 0 from file row 2, and MemoryToFile sends memory row 0 to file row
// 2. The two buffers must not overlap, since rows are copied directly from one to the other.
void reorderRows(op_set set, const char* from, char* to, std::size_t rowBytes, RowOrder order) {
  const std::size_t n = static_cast<std::size_t>(set->size);
  // An empty index means the set was never renumbered, so both orders agree and one block copy is
  // enough.
  if (set->fileIndex.empty()) {
    std::memcpy(to, from, n * rowBytes);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t file = static_cast<std::size_t>(set->fileIndex[i]);
    const std::size_t source = order == RowOrder::FileToMemory ? file : i;
    const std::size_t target = order == RowOrder::FileToMemory ? i : file;
    std::memcpy(to + target * rowBytes, from + source * rowBytes, rowBytes);
  }
}

}  // namespace detail

// Afterwards the host values are current, and deviceCurrent is left as it was, so reading on the
// host does not by itself make the device copy stale.
void fetchToHost(op_dat dat) {
  if (dat->hostCurrent) return;
  if (!detail::registry().device.toHost)
    detail::fatal("data " + dat->name + ": its current values are on a device without a way back");
  detail::registry().device.toHost(dat);
  dat->hostCurrent = true;
}

// To be called after the host has written values. The host copy must have been current before the
// write, or old values would be mixed with new ones, so callers fetch first.
void hostChanged(op_dat dat) {
  if (!dat->hostCurrent)
    detail::fatal("data " + dat->name + " was changed on the host while its current values were on the device");
  // A device copy that is already stale needs no second notice.
  if (!dat->deviceCurrent) return;
  dat->deviceCurrent = false;
  detail::registry().device.hostChanged(dat);
}

}  // namespace op2

using op2::detail::fatal;
using op2::detail::registry;

void op_init(int /*argc*/, char** /*argv*/, int diags) { registry().diags = diags; }

// The caller provides room in out for size * dim * valueSize bytes. For an empty set, or data
// without memory, out is left untouched.
void op_fetch_data_file_order(op_dat dat, char* out) {
  op2::fetchToHost(dat);
  if (!dat->data || dat->set->size == 0) return;
  op2::detail::reorderRows(dat->set, dat->data, out,
                           static_cast<std::size_t>(dat->dim) * static_cast<std::size_t>(dat->valueSize),
                           op2::detail::RowOrder::MemoryToFile);
}

void op_exit() {
  auto& r = registry();
  // The device is released while the dats and maps still exist; their host memory is freed only
  // afterwards.
  if (r.device.release) r.device.release();
  for (auto& d : r.dats)
    if (d->owned) std::free(d->data);
  for (auto& m : r.maps) std::free(m->map);
  r.dats.clear();
  r.maps.clear();
  r.sets.clear();
  r.consts.clear();
  r.plans.clear();
  r.stats.clear();
  ++r.generation;  // plans cached by the loop call sites are gone
}

op_set op_decl_set(int size, const char* name) {
  if (size < 0) fatal("set " + std::string(name ? name : "") + ": negative size " + std::to_string(size));
  auto s = std::make_unique<op_set_core>();
  s->index = static_cast<int>(registry().sets.size());
  s->size = size;
  s->name = name ? name : "";
  registry().sets.push_back(std::move(s));
  return registry().sets.back().get();
}

op_map op_decl_map(op_set from, op_set to, int dim, int* imap, const char* name) {
  return op2::detail::declareMapCopy(from, to, dim, imap, name ? name : "", "");
}

// order[i] names the old position of the element that moves to position i. Data, map rows, map
// targets and the file indices must all change in the same call, or they would refer to different
// numberings.
void op_renumber_set(op_set set, const int* order) {
  if (!set) fatal("renumbering: no set given");
  const std::size_t n = static_cast<std::size_t>(set->size);
  if (n == 0) return;
  // The new position of each element; every element must find exactly one.
  std::vector<int> moved(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    const int old = order ? order[i] : -1;
    // With n entries, all in range and none repeated, each old position is met exactly once. A
    // null order yields -1 and fails here too.
    if (old < 0 || static_cast<std::size_t>(old) >= n || moved[static_cast<std::size_t>(old)] >= 0)
      fatal("renumbering set " + set->name + ": the new order is not a permutation of its elements");
    // This is the inverse of order: {2, 0, 1} gives moved = {1, 2, 0}, so the old element 2 is now
    // 0.
    moved[static_cast<std::size_t>(old)] = static_cast<int>(i);
  }
  auto& r = registry();
  std::vector<char> rows;
  const auto permuteRows = [&](char* data, std::size_t rowBytes) {
    // Rows are read from a copy, because writing in place would overwrite rows that are still to
    // be moved.
    rows.assign(data, data + n * rowBytes);
    for (std::size_t i = 0; i < n; ++i)
      std::memcpy(data + i * rowBytes, rows.data() + static_cast<std::size_t>(order[i]) * rowBytes, rowBytes);
  };
  for (auto& d : r.dats) {
    if (d->set != set || !d->data) continue;
    // The newest values may be on the device; permuting a stale host copy would lose them. The
    // device copy keeps the old order, so it is marked stale below.
    op2::fetchToHost(d.get());
    permuteRows(d->data, static_cast<std::size_t>(d->dim) * static_cast<std::size_t>(d->valueSize));
    d->deviceCurrent = false;
  }
  for (auto& m : r.maps) {
    if ((m->from == set || m->to == set) && m->deviceMap)
      fatal("renumbering set " + set->name + ": map " + m->name + " is already on the device");
    if (m->from == set && m->map)
      permuteRows(reinterpret_cast<char*>(m->map), static_cast<std::size_t>(m->dim) * sizeof(int));
    // A map from the set to itself takes both steps: its rows move first, then its targets are
    // translated.
    if (m->to == set && m->map) {
      const std::size_t count = static_cast<std::size_t>(m->from->size) * static_cast<std::size_t>(m->dim);
      for (std::size_t k = 0; k < count; ++k) m->map[k] = moved[static_cast<std::size_t>(m->map[k])];
    }
  }
  std::vector<int> fileIndex(n), memoryIndex(n);
  for (std::size_t i = 0; i < n; ++i) {
    const int old = order[i];
    // A second renumbering is chained onto the first, so the index still leads to the file row.
    // With fileIndex {2, 0, 1} and order {1, 2, 0} the result is {0, 1, 2}, the file order again.
    fileIndex[i] = set->fileIndex.empty() ? old : set->fileIndex[static_cast<std::size_t>(old)];
    memoryIndex[static_cast<std::size_t>(fileIndex[i])] = static_cast<int>(i);
  }
  set->fileIndex = std::move(fileIndex);
  set->memoryIndex = std::move(memoryIndex);
  // Plans hold element lists and colours of the old order.
  r.plans.clear();
  ++r.generation;
}

namespace {
op_arg argumentOf(op_dat dat, int idx, op_map map, int dim, const char* type, op_access acc) {
  op_arg a;
  a.dat = dat;
  a.map = map;
  a.idx = idx;
  a.dim = dim;
  a.acc = acc;
  a.typeCode = op2::detail::typeCodeOfName(type);
  return a;
}
}  // namespace

op_arg op_arg_dat(op_dat dat, int idx, op_map map, int dim, const char* type, op_access acc) {
  const op_arg a = argumentOf(dat, idx, map, dim, type, acc);
  if (acc == OP_MIN || acc == OP_MAX)
    fatal("data argument " + (dat ? dat->name : std::string()) + ": minimum and maximum apply to globals only");
  if (dat) {
    if (dim != dat->dim)
      fatal("data " + dat->name + ": argument with " + std::to_string(dim) + " values per element, declared with " +
            std::to_string(dat->dim));
    if (!type || dat->type != type)
      fatal("data " + dat->name + ": argument of type '" + (type ? type : "") + "', declared as '" + dat->type + "'");
  }
  return a;
}

op_arg op_opt_arg_dat(int opt, op_dat dat, int idx, op_map map, int dim, const char* type, op_access acc) {
  // A switched-off argument drops its dat and map and skips the checks of op_arg_dat, so the
  // caller may pass null or unfitting ones.
  if (!opt) {
    op_arg a = argumentOf(nullptr, idx, nullptr, dim, type, acc);
    a.opt = false;
    return a;
  }
  return op_arg_dat(dat, idx, map, dim, type, acc);
}
