/*
 * Gives integer, double, string and mesh data one common interface, so that code can hold a
 * content without knowing its element type. Callers can ask for the type at run time and then use
 * the accessor group that matches it.
 */
#pragma once
#include <string>
#include <vector>

#include "api/IH5Writer.h"
#include "api/ModelIDs.h"

namespace setup {
// Declared in its own namespace and left incomplete, which suffices for passing mesh pointers.
class MeshVL;
}

namespace api {

// Typed data of a setup content: rows of `size` values, checked accessors, write lock.
class ISubstance {
 public:
  virtual ~ISubstance() = default;

  virtual void setTypeAndSize(const DataType& type, const unsigned int& size) = 0;
  virtual DataType getType() = 0;
  virtual std::string getTypeString() = 0;
  virtual unsigned int getSize() = 0;
  virtual void allocate(const unsigned int& n) = 0;
  virtual unsigned int getLength() = 0;
  virtual void setLocked() = 0;
  virtual void write(api::IH5Writer* const& writer, const std::string& path) = 0;

  virtual void setIntScalar(const int& value) = 0;
  virtual int getIntScalar() = 0;
  virtual void setIntInVector(const unsigned int& i, const int& value) = 0;
  virtual int getIntOfVector(const unsigned int& i) = 0;
  virtual void setIntInArray(const unsigned int& i, const unsigned int& j, const int& value) = 0;
  virtual int getIntOfArray(const unsigned int& i, const unsigned int& j) = 0;
  // The bare pointer carries no length: with a size of 3, only offsets 0 to 2 belong to the row.
  virtual int* getRowOfInts(const unsigned int& i) = 0;
  virtual const int* getConstRowOfInts(const unsigned int& i) = 0;
  // Returned by value, so changing the result does not alter the stored column.
  virtual std::vector<int> getColumnVectorOfInts(const unsigned int& j) = 0;

  virtual void setDoubleScalar(const double& value) = 0;
  virtual double getDoubleScalar() = 0;
  virtual void setDoubleInVector(const unsigned int& i, const double& value) = 0;
  virtual double getDoubleOfVector(const unsigned int& i) = 0;
  virtual void setDoubleInArray(const unsigned int& i, const unsigned int& j, const double& value) = 0;
  virtual double getDoubleOfArray(const unsigned int& i, const unsigned int& j) = 0;
  virtual double* getRowOfDoubles(const unsigned int& i) = 0;
  virtual const double* getConstRowOfDoubles(const unsigned int& i) = 0;
  virtual std::vector<double> getColumnVectorOfDoubles(const unsigned int& j) = 0;

  // Strings have only the vector form, with no scalar or array accessors as for numbers.
  virtual void setStringInVector(const unsigned int& i, const std::string& value) = 0;
  virtual std::string getStringOfVector(const unsigned int& i) = 0;
  // Unlike the numeric columns this is a pointer, so edits made through it reach the vector it
  // points to.
  virtual std::vector<std::string>* getVectorOfStrings() = 0;

  virtual void setMesh(setup::MeshVL* mesh) = 0;
  virtual setup::MeshVL* getMesh() = 0;
};

}  // namespace api
