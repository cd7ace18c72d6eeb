#pragma once
#include <string>
#include <vector>

#include "api/IH5Base.h"

namespace api {

// Typed writes into an HDF5 file. Every dataset written carries the int attribute "size"
// (its number of values). A path is "<group>/<name>"; the group directly under the root is
// created when missing. Rewriting a path keeps its shape or ends the run.
class IH5Writer : public virtual IH5Base {
 public:
  ~IH5Writer() override = default;

  virtual void writeIntScalar(const std::string& path, const int& value) = 0;
  virtual void writeDoubleScalar(const std::string& path, const double& value) = 0;
  virtual void writeIntVecVec(const std::string& path, const std::vector<std::vector<int>>& rows) = 0;
  virtual void writeDoubleVecVec(const std::string& path, const std::vector<std::vector<double>>& rows) = 0;
  // `data` holds row pointers into one block of rows x columns values.
  virtual void writeIntArray(const std::string& path, const int& rows, const int& columns, const int* const* data) = 0;
  virtual void writeDoubleArray(const std::string& path, const int& rows, const int& columns,
                                const double* const* data) = 0;
  // The dataset takes the length of `strings`; `count` is not consulted.
  virtual void writeStringVec(const std::string& path, const int& count, const std::vector<std::string>& strings) = 0;
  // One output of a data array at a path of any depth (groups made on the way): `rows` x
  // `columns` values of the element type named by `type` ("double", "float" or "int"), one
  // block in row order, stored in that type with the int attributes "size" (the number of
  // values) and "dim" (`columns`), the string attribute "type" and the double attribute "t",
  // the output's `time`. The time is written last: a dataset without it, or with the time of
  // an invalidated output, is not yet an output. A dataset already at the path is overwritten
  // when it has these extents and type, and refused (OutputMismatch, dataio/H5Writer.h) when
  // not.
  virtual void writeOutputArray(const std::string& path, int rows, int columns, const std::string& type,
                                const void* values, double time) = 0;

  // Makes sure that the file can grow by `bytes`, taking the space from the file system now,
  // so that a full disk stops a series of writes before its first one; 0 gives back what the
  // last reservation left unused. Does nothing where the file system cannot reserve.
  virtual void reserveSpace(long long bytes) = 0;
  // Flushes and closes the file: a failure is thrown (FileError) with the system's reason.
  // Nothing is written afterwards.
  virtual void close() = 0;
  // After a write failed: gives the file up without writing anything more, so that it stays
  // as its last successful flush left it rather than half of what the failed write began.
  virtual void abandon() = 0;
};

}  // namespace api
