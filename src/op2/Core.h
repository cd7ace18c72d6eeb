#pragma once
// Handles and the non-template entry points behind op2.h.
#include <cstddef>
#include <string>
#include <vector>

#ifdef __CUDACC__
#define OP_FUN __host__ __device__ inline
#else
#define OP_FUN inline
#endif

enum op_access { OP_READ = 0, OP_WRITE = 1, OP_RW = 2, OP_INC = 3, OP_MIN = 4, OP_MAX = 5 };

struct op_set_core {
  int index = 0;
  int size = 0;
  std::string name;
  // After op_renumber_set: the position in the files of the element at each memory
  // position, and the reverse (both empty while the two orders are the same).
  std::vector<int> fileIndex;
  std::vector<int> memoryIndex;
};

struct op_map_core {
  int index = 0;
  op_set_core* from = nullptr;
  op_set_core* to = nullptr;
  int dim = 0;
  int* map = nullptr;  // from->size rows of dim targets, owned by the library
  std::string name;
  void* deviceMap = nullptr;  // a device back end's copy of the table (maps never change)
};

struct op_dat_core {
  int index = 0;
  op_set_core* set = nullptr;
  int dim = 0;
  int typeCode = 0;
  int valueSize = 0;     // bytes per value
  char* data = nullptr;  // the host values
  bool owned = false;
  std::string type;
  std::string name;
  // Where the current values are. The host back ends work on `data` alone; a device back
  // end keeps a copy in `deviceData`, marks which side a loop left current, and host
  // readers of the values (file output) bring them back first (op2::fetchToHost).
  void* deviceData = nullptr;
  bool hostCurrent = true;
  bool deviceCurrent = false;
};

typedef op_set_core* op_set;
typedef op_map_core* op_map;
typedef op_dat_core* op_dat;

struct op_arg {
  op_dat dat = nullptr;
  op_map map = nullptr;
  int idx = 0;
  int dim = 0;
  int typeCode = -1;
  op_access acc = OP_READ;
  bool opt = true;  // false: the argument is off and never touched
  bool global = false;
  char* globalData = nullptr;
  bool running = false;  // a reduction the kernel folds into one running value itself
};

namespace op2 {

// Ends the process with status 2 after " -> <message>" on standard error, the flush of
// standard output first: a declaration or loop whose data do not match the model cannot be
// run. The library stops this way, and so does a program that finds such a mismatch.
[[noreturn]] void declarationMismatch(const std::string& message);

namespace detail {

enum TypeCode { TYPE_DOUBLE = 0, TYPE_FLOAT = 1, TYPE_INT = 2, TYPE_UNKNOWN = -1 };

template <class T>
struct TypeCodeOf {
  static constexpr int value = TYPE_UNKNOWN;
};
template <>
struct TypeCodeOf<double> {
  static constexpr int value = TYPE_DOUBLE;
};
template <>
struct TypeCodeOf<float> {
  static constexpr int value = TYPE_FLOAT;
};
template <>
struct TypeCodeOf<int> {
  static constexpr int value = TYPE_INT;
};
template <class T>
struct TypeCodeOf<const T> : TypeCodeOf<T> {};

int typeCodeOfName(const char* type);
const char* typeNameOf(int typeCode);

// The library's own name for op2::declarationMismatch.
[[noreturn]] void fatal(const std::string& message);

op_dat declareDat(op_set set, int dim, const char* type, int typeCode, std::size_t valueSize, char* data,
                  const char* name);
void declareConst(int dim, const char* type, int typeCode, std::size_t valueSize, char* data, const char* name);
op_arg makeGlobalArg(char* data, int dim, const char* type, int typeCode, std::size_t valueSize, op_access acc);

// The identity map of direct arguments.
op_map identityMap();
int diagnosticsLevel();

// A loop on a host back end works on the host arrays: those a device loop left stale are
// brought back before it, and device copies of the data it writes are stale after it.
void hostLoopBegin(const op_arg* args, int count);
void hostLoopEnd(const op_arg* args, int count);

// Rows of `rowBytes` bytes between the file order and the memory order of `set`: `from`
// and `to` hold set->size rows each and do not overlap.
enum class RowOrder { FileToMemory, MemoryToFile };
void reorderRows(op_set set, const char* from, char* to, std::size_t rowBytes, RowOrder order);

}  // namespace detail

// The host array of a dat holds its current values when this returns: a device back end
// copies them back first. Call it before the host reads a dat outside the loops.
void fetchToHost(op_dat dat);
// The host changed a dat's array outside the loops (after fetchToHost): a device copy is
// refreshed before the next device loop.
void hostChanged(op_dat dat);

}  // namespace op2

#define OP_ID (::op2::detail::identityMap())
