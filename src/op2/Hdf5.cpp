// Declarations read from, and data written to, HDF5 files in the shapes of the setup and
// results files: {elements, values} datasets, one-value datasets of extent {1} (with or
// without the int attribute "size"), and no dataset at all for an empty set.
#include <hdf5.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "op2/Registry.h"
#include "op2/op2.h"

using op2::detail::fatal;
using op2::detail::registry;

namespace {

// Keeps the library's own error printing quiet while we probe; errors become our messages.
class QuietErrors {
 public:
  // The current handler is saved and replaced by none; the destructor puts it back, so the
  // caller's own HDF5 error reporting returns when the function does.
  QuietErrors() {
    H5Eget_auto2(H5E_DEFAULT, &func_, &data_);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  }
  ~QuietErrors() { H5Eset_auto2(H5E_DEFAULT, func_, data_); }

 private:
  H5E_auto2_t func_ = nullptr;
  void* data_ = nullptr;
};

// Owns one HDF5 identifier together with the function that closes it. Negative identifiers, which
// HDF5 returns on failure, are never closed. Copying is disabled, as two owners would close the
// same identifier twice. Locals are destroyed in reverse order, so a file handle declared first is
// closed last.
class Handle {
 public:
  Handle(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
  ~Handle() {
    if (id_ >= 0) close_(id_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  hid_t get() const { return id_; }
  bool ok() const { return id_ >= 0; }

 private:
  hid_t id_;
  herr_t (*close_)(hid_t);
};

std::string text(const char* s) { return s ? std::string(s) : std::string(); }

hid_t openReadOnly(const std::string& file, const std::string& what) {
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (f < 0) fatal(what + ": cannot open file '" + file + "'");
  return f;
}

// True when every group on the path and the object itself exist.
bool linkExists(hid_t file, const std::string& path) {
  // H5Lexists needs the earlier links of a path to exist, so the path is tested in growing
  // prefixes: "/a/b" tests "/a" and then "/a/b". The search starts at pos + 1, which passes over a
  // leading slash.
  std::size_t pos = 0;
  while (true) {
    pos = path.find('/', pos + 1);
    const std::string part = path.substr(0, pos);
    if (!part.empty() && part != "/" && H5Lexists(file, part.c_str(), H5P_DEFAULT) <= 0) return false;
    if (pos == std::string::npos) return true;
  }
}

std::string shapeText(const std::vector<hsize_t>& dims) {
  std::string s = "{";
  for (std::size_t i = 0; i < dims.size(); ++i) s += (i ? ", " : "") + std::to_string(dims[i]);
  return s + "}";
}

struct Shape {
  std::vector<hsize_t> dims;
  H5T_class_t typeClass = H5T_NO_CLASS;
};

Shape shapeOf(hid_t dset) {
  Shape s;
  Handle space(H5Dget_space(dset), H5Sclose);
  const int rank = H5Sget_simple_extent_ndims(space.get());
  // A scalar dataset has rank 0 and leaves dims empty; valueCount then gives 1, the empty product.
  if (rank > 0) {
    s.dims.resize(static_cast<std::size_t>(rank));
    H5Sget_simple_extent_dims(space.get(), s.dims.data(), nullptr);
  }
  Handle type(H5Dget_type(dset), H5Tclose);
  s.typeClass = H5Tget_class(type.get());
  return s;
}

// Number of values of a dataset, from its extents.
hsize_t valueCount(const Shape& s) {
  hsize_t n = 1;
  for (hsize_t d : s.dims) n *= d;
  return n;
}

// Accepts {rows, dim}, {rows} for one value per element, and a one-value dataset for one
// element of one value; the "size" attribute, where present, must count the values.
void checkShape(hid_t dset, const Shape& s, hsize_t rows, int dim, const std::string& what) {
  const hsize_t values = rows * static_cast<hsize_t>(dim);
  bool fits = false;
  // For 100 rows of 3 values only {100, 3} fits; {300} and {3, 100} are refused. With one value
  // per element, {100} fits as well as {100, 1}.
  if (s.dims.size() == 2) fits = s.dims[0] == rows && s.dims[1] == static_cast<hsize_t>(dim);
  if (s.dims.size() == 1) fits = (dim == 1 && s.dims[0] == rows) || (values == 1 && s.dims[0] == 1);
  if (s.dims.empty()) fits = values == 1;
  if (!fits)
    fatal(what + ": dataset of shape " + shapeText(s.dims) + " does not match " + std::to_string(rows) +
          " elements of " + std::to_string(dim) + " values");
  if (H5Aexists(dset, "size") > 0) {
    Handle attr(H5Aopen(dset, "size", H5P_DEFAULT), H5Aclose);
    Handle space(H5Aget_space(attr.get()), H5Sclose);
    // The size stays -1 when the attribute does not hold exactly one value or cannot be read, so
    // the comparison below fails and ends the run.
    long long size = -1;
    if (H5Sget_simple_extent_npoints(space.get()) == 1) {
      int v = -1;
      if (H5Aread(attr.get(), H5T_NATIVE_INT, &v) >= 0) size = v;
    }
    if (size != static_cast<long long>(values))
      fatal(what + ": attribute \"size\" is " + std::to_string(size) + " but the dataset holds " +
            std::to_string(values) + " values");
  }
}

void readInto(hid_t dset, hid_t memType, void* buffer, const std::string& what) {
  if (H5Dread(dset, memType, H5S_ALL, H5S_ALL, H5P_DEFAULT, buffer) < 0) fatal(what + ": cannot read the dataset");
}

// Gives the type of the values in memory; on reading, HDF5 converts from the stored type. The
// default serves int, so callers must have ruled out unknown codes before.
hid_t memTypeOf(int typeCode) {
  switch (typeCode) {
    case op2::detail::TYPE_DOUBLE:
      return H5T_NATIVE_DOUBLE;
    case op2::detail::TYPE_FLOAT:
      return H5T_NATIVE_FLOAT;
    default:
      return H5T_NATIVE_INT;
  }
}

void writeIntAttribute(hid_t obj, const char* name, int value) {
  // An existing attribute is removed and created anew, so its old type or extent does not matter.
  if (H5Aexists(obj, name) > 0) H5Adelete(obj, name);
  const hsize_t one = 1;
  Handle space(H5Screate_simple(1, &one, nullptr), H5Sclose);
  Handle attr(H5Acreate2(obj, name, H5T_NATIVE_INT, space.get(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
  if (!attr.ok() || H5Awrite(attr.get(), H5T_NATIVE_INT, &value) < 0)
    fatal(std::string("cannot write attribute \"") + name + "\"");
}

void writeStringAttribute(hid_t obj, const char* name, const std::string& value) {
  if (H5Aexists(obj, name) > 0) H5Adelete(obj, name);
  Handle type(H5Tcopy(H5T_C_S1), H5Tclose);
  H5Tset_size(type.get(), value.size());
  H5Tset_strpad(type.get(), H5T_STR_NULLTERM);
  Handle space(H5Screate(H5S_SCALAR), H5Sclose);
  Handle attr(H5Acreate2(obj, name, type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
  if (!attr.ok() || H5Awrite(attr.get(), type.get(), value.data()) < 0)
    fatal(std::string("cannot write attribute \"") + name + "\"");
}

}  // namespace

op_set op_decl_set_hdf5(const char* file, const char* name) {
  QuietErrors quiet;
  const std::string what = "set " + text(name) + " in file '" + text(file) + "'";
  Handle f(openReadOnly(text(file), what), H5Fclose);
  // A path that is not in the file leaves the size at 0 and declares an empty set rather than
  // stopping the run.
  int size = 0;
  if (linkExists(f.get(), text(name))) {
    Handle dset(H5Dopen2(f.get(), name, H5P_DEFAULT), H5Dclose);
    if (!dset.ok()) fatal(what + ": not a dataset");
    const Shape s = shapeOf(dset.get());
    if (s.typeClass != H5T_INTEGER) fatal(what + ": the size is not an integer");
    // The size must be a single value, so {1}, {1, 1} and a scalar dataset are accepted.
    checkShape(dset.get(), s, 1, 1, what);
    readInto(dset.get(), H5T_NATIVE_INT, &size, what);
    if (size < 0) fatal(what + ": negative size " + std::to_string(size));
  }
  return op_decl_set(size, name);
}

// Reads the table in file order, lets declareMapCopy check and copy it, and then translates the
// copy if either set was renumbered. Both sets must therefore be declared before the map.
op_map op_decl_map_hdf5(op_set from, op_set to, int dim, const char* file, const char* name) {
  QuietErrors quiet;
  const std::string what = "map " + text(name) + " in file '" + text(file) + "'";
  if (!from || !to) fatal(what + ": source or target set missing");
  if (dim < 1) fatal(what + ": " + std::to_string(dim) + " targets per element");
  Handle f(openReadOnly(text(file), what), H5Fclose);
  std::vector<int> values;
  if (!linkExists(f.get(), text(name))) {
    // A missing table is accepted only when the source set is empty and there is nothing to map.
    if (from->size > 0)
      fatal(what + ": not found, but set " + from->name + " has " + std::to_string(from->size) + " elements");
  } else {
    Handle dset(H5Dopen2(f.get(), name, H5P_DEFAULT), H5Dclose);
    if (!dset.ok()) fatal(what + ": not a dataset");
    const Shape s = shapeOf(dset.get());
    if (s.typeClass != H5T_INTEGER) fatal(what + ": the targets are not integers");
    checkShape(dset.get(), s, static_cast<hsize_t>(from->size), dim, what);
    values.resize(static_cast<std::size_t>(valueCount(s)));
    if (!values.empty()) readInto(dset.get(), H5T_NATIVE_INT, values.data(), what);
  }
  // The range check works on targets in file order. That is enough, because renumbering only
  // permutes the positions within a set.
  op_map map = op2::detail::declareMapCopy(from, to, dim, values.data(), text(name), " in file '" + text(file) + "'");
  // A set renumbered before: the file holds rows and targets in the file order.
  if (map->map && !from->fileIndex.empty())
    op2::detail::reorderRows(from, reinterpret_cast<const char*>(values.data()), reinterpret_cast<char*>(map->map),
                             static_cast<std::size_t>(dim) * sizeof(int), op2::detail::RowOrder::FileToMemory);
  // The rows are in memory order by now, but the targets are still file positions. With
  // memoryIndex {1, 2, 0}, a stored target 2 becomes 0. This must follow the row step, which
  // copies from the untranslated values and would undo it.
  if (map->map && !to->memoryIndex.empty()) {
    const std::size_t count = static_cast<std::size_t>(from->size) * static_cast<std::size_t>(dim);
    for (std::size_t k = 0; k < count; ++k) map->map[k] = to->memoryIndex[static_cast<std::size_t>(map->map[k])];
  }
  return map;
}

// Allocates a buffer, fills it from the file, puts the rows in memory order and hands it to
// declareDat. The data may be absent only for an empty set.
op_dat op_decl_dat_hdf5(op_set set, int dim, const char* type, const char* file, const char* name) {
  QuietErrors quiet;
  const std::string what = "data " + text(name) + " in file '" + text(file) + "'";
  if (!set) fatal(what + ": no set given");
  if (dim < 1) fatal(what + ": " + std::to_string(dim) + " values per element");
  const int code = op2::detail::typeCodeOfName(type);
  if (code == op2::detail::TYPE_UNKNOWN) fatal(what + ": unsupported type name '" + text(type) + "'");
  const std::size_t valueSize = code == op2::detail::TYPE_DOUBLE ? 8 : 4;
  Handle f(openReadOnly(text(file), what), H5Fclose);
  char* data = nullptr;
  if (!linkExists(f.get(), text(name))) {
    if (set->size > 0)
      fatal(what + ": not found, but set " + set->name + " has " + std::to_string(set->size) + " elements");
  } else {
    Handle dset(H5Dopen2(f.get(), name, H5P_DEFAULT), H5Dclose);
    if (!dset.ok()) fatal(what + ": not a dataset");
    const Shape s = shapeOf(dset.get());
    const bool real = code != op2::detail::TYPE_INT;
    // The stored class must match, though its width may differ: a file of doubles can fill float
    // data, but integers are not accepted for it.
    if ((real && s.typeClass != H5T_FLOAT) || (!real && s.typeClass != H5T_INTEGER))
      fatal(what + ": stored values do not fit the type '" + text(type) + "'");
    checkShape(dset.get(), s, static_cast<hsize_t>(set->size), dim, what);
    const std::size_t bytes = static_cast<std::size_t>(valueCount(s)) * valueSize;
    if (bytes > 0) {
      // The memory comes from malloc because op_exit releases owned data with free.
      data = static_cast<char*>(std::malloc(bytes));
      if (!data) fatal(what + ": out of memory");
      readInto(dset.get(), memTypeOf(code), data, what);
      if (!set->fileIndex.empty()) {
        // reorderRows cannot work in place, so the file-order rows are copied aside and written
        // back into data.
        std::vector<char> file(data, data + bytes);
        op2::detail::reorderRows(set, file.data(), data, static_cast<std::size_t>(dim) * valueSize,
                                 op2::detail::RowOrder::FileToMemory);
      }
    }
  }
  op_dat d = op2::detail::declareDat(set, dim, type, code, valueSize, data, name);
  // declareDat treats the memory as the caller's; from here op_exit has to free it.
  d->owned = true;
  if (!data && set->size > 0) fatal(what + ": no values");
  return d;
}

// Writes one dat as a {elements, values} dataset, creating the file, the groups on the path and
// the dataset where they do not exist. An existing dataset is overwritten only if its shape and
// type agree.
void op_fetch_data_hdf5_file_path(op_dat dat, const char* file, const char* path) {
  QuietErrors quiet;
  const std::string what = "writing '" + text(path) + "' to file '" + text(file) + "'";
  if (!dat) fatal(what + ": no data given");
  op2::fetchToHost(dat);
  const std::string fileName = text(file);
  std::string p = text(path);
  if (p.empty()) fatal(what + ": empty dataset path");
  hid_t fid = -1;
  // Only an existing HDF5 file is opened for update. Otherwise H5F_ACC_EXCL makes creation fail if
  // a file of that name exists, so a file of another kind is not overwritten.
  if (H5Fis_hdf5(fileName.c_str()) > 0)
    fid = H5Fopen(fileName.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  else
    fid = H5Fcreate(fileName.c_str(), H5F_ACC_EXCL, H5P_DEFAULT, H5P_DEFAULT);
  if (fid < 0) fatal(what + ": cannot open the file for writing");
  Handle f(fid, H5Fclose);
  const hsize_t dims[2] = {static_cast<hsize_t>(dat->set->size), static_cast<hsize_t>(dat->dim)};
  const hid_t memType = memTypeOf(dat->typeCode);
  hid_t did = -1;
  if (linkExists(f.get(), p)) {
    did = H5Dopen2(f.get(), p.c_str(), H5P_DEFAULT);
    if (did < 0) fatal(what + ": the path names an object that is not a dataset");
    Handle dset(did, H5Dclose);
    const Shape s = shapeOf(dset.get());
    Handle ftype(H5Dget_type(dset.get()), H5Tclose);
    const bool sameType = H5Tequal(ftype.get(), memType) > 0;
    // H5Dwrite fills the dataset as it stands and does not resize it, so both extents must agree.
    // The stored type must equal the memory type too, so float data does not go into a dataset of
    // doubles.
    if (s.dims.size() != 2 || s.dims[0] != dims[0] || s.dims[1] != dims[1] || !sameType)
      fatal(what + ": the existing dataset of shape " + shapeText(s.dims) + " does not hold " +
            std::to_string(dims[0]) + " x " + std::to_string(dims[1]) + " values of type " + dat->type);
    // The handle used for the checks closes at the end of this block, so the dataset is opened
    // again for the write below.
    did = H5Dopen2(f.get(), p.c_str(), H5P_DEFAULT);
  } else {
    Handle lcpl(H5Pcreate(H5P_LINK_CREATE), H5Pclose);
    // Missing groups on the path are created along with the dataset; without this property
    // H5Dcreate2 would fail for a path such as "/a/b" when "/a" does not exist.
    H5Pset_create_intermediate_group(lcpl.get(), 1);
    Handle space(H5Screate_simple(2, dims, nullptr), H5Sclose);
    did = H5Dcreate2(f.get(), p.c_str(), memType, space.get(), lcpl.get(), H5P_DEFAULT, H5P_DEFAULT);
    if (did < 0) fatal(what + ": cannot create the dataset");
  }
  Handle dset(did, H5Dclose);
  // A renumbered set writes its rows back in the file order.
  std::vector<char> rows(static_cast<std::size_t>(dims[0] * dims[1]) * static_cast<std::size_t>(dat->valueSize));
  // The rows go through a separate buffer, so the dat keeps its memory order while the file gets
  // the original one.
  op_fetch_data_file_order(dat, rows.data());
  if (dims[0] * dims[1] > 0 && H5Dwrite(dset.get(), memType, H5S_ALL, H5S_ALL, H5P_DEFAULT, rows.data()) < 0)
    fatal(what + ": cannot write the values");
  const long long values = static_cast<long long>(dims[0] * dims[1]);
  if (values > 2147483647LL) fatal(what + ": more values than the \"size\" attribute can count");
  writeIntAttribute(dset.get(), "size", static_cast<int>(values));
  writeIntAttribute(dset.get(), "dim", dat->dim);
  writeStringAttribute(dset.get(), "type", dat->type);
  // Flushing passes the buffered data on before the message below reports the write, and a failure
  // still ends the run with an error.
  if (H5Fflush(f.get(), H5F_SCOPE_LOCAL) < 0) fatal(what + ": cannot flush the file");
  std::cout << "Writing '" << p << "' to file '" << fileName << "'" << std::endl;
}
