/*
 * Declares the holder of one block of values whose type is chosen at run time, behind the
 * api::ISubstance interface. A tag and four container pointers form its state, and the tag tells
 * which pointer may be followed. The usual order of calls is to set type and size, allocate the
 * rows, fill them, lock the block, and then read it or write it to a file.
 */
#pragma once
#include <string>
#include <vector>

#include "api/ISubstance.h"
#include "setup/DataContainer.h"

namespace setup {

// The typed data of a content. Every accessor tests the type, then (writers only) the lock,
// then the indices, before it touches a value.
class Substance : public virtual api::ISubstance {
 public:
  Substance();
  Substance(const DataType& type, const unsigned int& size);
  ~Substance() override;
  // The destructor deletes the containers through raw pointers, so a member-wise copy would delete
  // them a second time.
  Substance(const Substance&) = delete;
  Substance& operator=(const Substance&) = delete;

  // Discards the values held so far, also when the type stays the same; row pointers fetched
  // earlier must not be used afterwards.
  void setTypeAndSize(const DataType& type, const unsigned int& size) override;
  DataType getType() override;
  std::string getTypeString() override;
  unsigned int getSize() override;
  void allocate(const unsigned int& n) override;
  unsigned int getLength() override;
  void setLocked() override;
  void write(api::IH5Writer* const& writer, const std::string& path) override;

  void setIntScalar(const int& value) override;
  int getIntScalar() override;
  void setIntInVector(const unsigned int& i, const int& value) override;
  int getIntOfVector(const unsigned int& i) override;
  void setIntInArray(const unsigned int& i, const unsigned int& j, const int& value) override;
  int getIntOfArray(const unsigned int& i, const unsigned int& j) override;
  int* getRowOfInts(const unsigned int& i) override;
  // Unlike getRowOfInts this does not ask for the lock, so it is the one to use on locked data.
  const int* getConstRowOfInts(const unsigned int& i) override;
  std::vector<int> getColumnVectorOfInts(const unsigned int& j) override;

  void setDoubleScalar(const double& value) override;
  double getDoubleScalar() override;
  void setDoubleInVector(const unsigned int& i, const double& value) override;
  double getDoubleOfVector(const unsigned int& i) override;
  void setDoubleInArray(const unsigned int& i, const unsigned int& j, const double& value) override;
  double getDoubleOfArray(const unsigned int& i, const unsigned int& j) override;
  double* getRowOfDoubles(const unsigned int& i) override;
  const double* getConstRowOfDoubles(const unsigned int& i) override;
  std::vector<double> getColumnVectorOfDoubles(const unsigned int& j) override;

  void setStringInVector(const unsigned int& i, const std::string& value) override;
  std::string getStringOfVector(const unsigned int& i) override;
  std::vector<std::string>* getVectorOfStrings() override;

  void setMesh(MeshVL* mesh) override;
  MeshVL* getMesh() override;

 private:
  void createContainer(const DataType& type, const unsigned int& size);
  void deleteContainer();
  void checkType(const DataType& wanted) const;
  [[noreturn]] void unknownType() const;
  // The accessors of the int and the double data (V is int or double): each checks the type,
  // then (writers only) the lock, then the indices.
  template <class V>
  DataContainer<V**>* numbers() const;
  // The template bodies are in Substance.cpp, so they can be instantiated just there, which is
  // enough for private helpers.
  template <class V>
  void setNumber(const unsigned int& i, const unsigned int& j, const V& value);
  template <class V>
  V number(const unsigned int& i, const unsigned int& j) const;
  template <class V>
  V* rowOfNumbers(const unsigned int& i);
  template <class V>
  const V* constRowOfNumbers(const unsigned int& i) const;
  template <class V>
  std::vector<V> columnOfNumbers(const unsigned int& j) const;

  // Names the container in use; with NODATA there is none. It has to change together with the
  // pointers below.
  DataType type = DataType::NODATA;
  // The four containers are owned here. At most one is non-null at a time, because the earlier one
  // is deleted before the next is created.
  DataContainer<int**>* intData = nullptr;
  DataContainer<double**>* doubleData = nullptr;
  DataContainer<std::vector<std::string>*>* stringData = nullptr;
  DataContainer<MeshVL*>* meshData = nullptr;
};

}  // namespace setup
