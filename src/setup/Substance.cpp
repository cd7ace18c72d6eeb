/*
 * Stores one block of typed values (an int array, a double array, strings or a mesh) and hands it
 * to the writer of the .h5 file. The type tag decides which of four containers is in use:
 * createContainer sets both, and the calls for size, length, allocation, locking and writing
 * switch on the same tag. The int and double accessors are thin wrappers over shared templates,
 * which do the tests before they touch a value. A block needs a type before it can be allocated or
 * filled, and setting the type again throws the earlier values away.
 */
#include "setup/Substance.h"

#include <iostream>
#include <type_traits>

#include "Velmaro/setup/MeshContainer.h"
#include "frame/BaseException.h"
#include "frame/Check.h"
#include "model/Base.h"

namespace setup {

void substanceCheckFailed(const std::string& message) { TORREX_FAIL(message); }

// Starts without a type: getSize, allocate, getLength, setLocked and write throw until
// setTypeAndSize has given one.
Substance::Substance() = default;

Substance::Substance(const DataType& t, const unsigned int& size) { createContainer(t, size); }

Substance::~Substance() { deleteContainer(); }

// Ends by throwing, so the switches that finish with this call need no return value after them.
void Substance::unknownType() const {
  std::cerr << " -> unknown data type" << std::endl;
  throw BaseException();
}

// Sets the tag and the pointer that belongs to it. An earlier container is not freed here, so the
// object must be empty on entry, as it is in the constructor and after deleteContainer.
void Substance::createContainer(const DataType& t, const unsigned int& size) {
  switch (t) {
    case DataType::INTEGER:
      type = t;
      intData = DataContainer<int**>::create(size);
      return;
    case DataType::DOUBLE:
      type = t;
      doubleData = DataContainer<double**>::create(size);
      return;
    case DataType::STRING:
      // Strings lie in one flat vector without a second index, so a row can hold just one value.
      if (size != 1) substanceCheckFailed("string data: only size=1 allowed");
      type = t;
      stringData = DataContainer<std::vector<std::string>*>::create(size);
      return;
    case DataType::MESH:
      // A mesh is held through a single pointer, not in rows of values, hence the size of 0.
      if (size != 0) substanceCheckFailed("mesh data: only size=0 allowed");
      type = t;
      meshData = DataContainer<MeshVL*>::create(size);
      return;
    default:
      unknownType();
  }
}

// Frees whichever container exists; deleting the null pointers does nothing. They are cleared
// afterwards because the object lives on after setTypeAndSize, and its destructor comes through
// here again.
void Substance::deleteContainer() {
  delete intData;
  delete doubleData;
  delete stringData;
  delete meshData;
  intData = nullptr;
  doubleData = nullptr;
  stringData = nullptr;
  meshData = nullptr;
}

void Substance::setTypeAndSize(const DataType& t, const unsigned int& size) {
  deleteContainer();
  // Reset before the new container is made: when createContainer throws on an unknown type, the
  // old tag would still name the container just deleted, and getSize would follow a null pointer.
  type = DataType::NODATA;
  createContainer(t, size);
}

DataType Substance::getType() { return type; }

std::string Substance::getTypeString() {
  if (type == DataType::MESH) return "";
  const std::string word = model::typeWord(type);
  // An empty word counts as an unknown type and throws; a mesh has returned before the lookup.
  if (word.empty()) unknownType();
  return word;
}

// The number of values in a row, which is the range of the second index j; getLength counts the
// rows, the range of i.
unsigned int Substance::getSize() {
  switch (type) {
    case DataType::INTEGER:
      return intData->getSize();
    case DataType::DOUBLE:
      return doubleData->getSize();
    case DataType::STRING:
      return stringData->getSize();
    case DataType::MESH:
      return meshData->getSize();
    default:
      unknownType();
  }
}

void Substance::allocate(const unsigned int& n) {
  switch (type) {
    case DataType::INTEGER:
      return intData->allocate(n);
    case DataType::DOUBLE:
      return doubleData->allocate(n);
    case DataType::STRING:
      return stringData->allocate(n);
    case DataType::MESH:
      return meshData->allocate(n);
    default:
      unknownType();
  }
}

unsigned int Substance::getLength() {
  switch (type) {
    case DataType::INTEGER:
      return intData->getLength();
    case DataType::DOUBLE:
      return doubleData->getLength();
    case DataType::STRING:
      return stringData->getLength();
    case DataType::MESH:
      return meshData->getLength();
    default:
      unknownType();
  }
}

// The lock is handed to the container, where the setters ask for it through checkAccess. Reading
// single values and write do not ask, so a locked block can still be read and stored.
void Substance::setLocked() {
  switch (type) {
    case DataType::INTEGER:
      return intData->lock();
    case DataType::DOUBLE:
      return doubleData->lock();
    case DataType::STRING:
      return stringData->lock();
    case DataType::MESH:
      return meshData->lock();
    default:
      unknownType();
  }
}

void Substance::write(api::IH5Writer* const& writer, const std::string& path) {
  const unsigned int length = getLength();
  // Empty data give a warning, not an error, and the path stays absent from the file. A block
  // without a type does not get this far, since getLength throws.
  if (length == 0) {
    std::cout << " -> WARNING: <" << path << "> has no contents, nothing is written in the runfile (.h5)" << std::endl;
    return;
  }
  const unsigned int size = getSize();
  std::cout << " -> writing (" << length << "/" << size << ") data of type '" << static_cast<int>(type) << "' to "
            << path << std::endl;
  switch (type) {
    case DataType::INTEGER:
      // The shape decides the form in the file: length 1 and size 1 is stored as a scalar, length
      // 1 and size 3 as a 1 by 3 array, length 5 and size 1 as a 5 by 1 array. A vector that
      // happens to have one entry is therefore stored as a scalar.
      if (length == 1 && size == 1)
        writer->writeIntScalar(path, intData->get()[0][0]);
      else
        writer->writeIntArray(path, static_cast<int>(length), static_cast<int>(size), intData->get());
      return;
    case DataType::DOUBLE:
      if (length == 1 && size == 1)
        writer->writeDoubleScalar(path, doubleData->get()[0][0]);
      else
        writer->writeDoubleArray(path, static_cast<int>(length), static_cast<int>(size), doubleData->get());
      return;
    case DataType::STRING:
      if (size != 1) {
        std::cerr << " -> writing data of type string is only possible for vector of strings" << std::endl;
        throw BaseException();
      }
      writer->writeStringVec(path, static_cast<int>(length), *stringData->get());
      return;
    default:
      return;
  }
}

// The message names the type that the caller wanted, not the one that the block holds.
void Substance::checkType(const DataType& wanted) const {
  if (type == wanted) return;
  switch (wanted) {
    case DataType::INTEGER:
      substanceCheckFailed("data type is not <INTEGER>");
    case DataType::DOUBLE:
      substanceCheckFailed("data type is not <DOUBLE>");
    case DataType::STRING:
      substanceCheckFailed("data type is not <STRING>");
    default:
      substanceCheckFailed("data type is not <MESH>");
  }
}

// ---- numbers: the int and the double accessors share these, by the container of their type
template <class V>
DataContainer<V**>* Substance::numbers() const {
  // The choice has to fall at compile time: the two branches return different pointer types, and a
  // plain if would have to compile both for each V.
  if constexpr (std::is_same_v<V, int>) {
    checkType(DataType::INTEGER);
    return intData;
  } else {
    checkType(DataType::DOUBLE);
    return doubleData;
  }
}
template <class V>
void Substance::setNumber(const unsigned int& i, const unsigned int& j, const V& value) {
  DataContainer<V**>* data = numbers<V>();
  // The lock comes before the range, so a write to a locked block is reported as such even when
  // its indices are wrong too.
  data->checkAccess();
  data->checkRange(i, j);
  data->get()[i][j] = value;
}
template <class V>
V Substance::number(const unsigned int& i, const unsigned int& j) const {
  DataContainer<V**>* data = numbers<V>();
  data->checkRange(i, j);
  return data->get()[i][j];
}
template <class V>
V* Substance::rowOfNumbers(const unsigned int& i) {
  DataContainer<V**>* data = numbers<V>();
  // The lock is tested when the pointer is handed out, not at the writes made through it. Column 0
  // stands for the whole row in the range test, so the caller has to keep its own index below
  // getSize.
  data->checkAccess();
  data->checkRange(i, 0);
  return data->get()[i];
}
template <class V>
const V* Substance::constRowOfNumbers(const unsigned int& i) const {
  DataContainer<V**>* data = numbers<V>();
  data->checkRange(i, 0);
  return data->get()[i];
}
template <class V>
std::vector<V> Substance::columnOfNumbers(const unsigned int& j) const {
  DataContainer<V**>* data = numbers<V>();
  // One test covers the column: j is the same in each row, and the loop keeps i below the length.
  // With length 3 and j = 1 the result is [0][1], [1][1], [2][1].
  data->checkRange(0, j);
  std::vector<V> column(data->getLength());
  for (unsigned int i = 0; i < column.size(); ++i) column[i] = data->get()[i][j];
  return column;
}

// ---- integers
void Substance::setIntScalar(const int& value) { setNumber<int>(0, 0, value); }
// A scalar is element [0][0] of the array; a larger block is accepted too and gives its first
// value.
int Substance::getIntScalar() { return number<int>(0, 0); }
// A vector is column 0 of the array, so i = 3 means [3][0]; in a block with wider rows the other
// columns stay as they are.
void Substance::setIntInVector(const unsigned int& i, const int& value) { setNumber<int>(i, 0, value); }
int Substance::getIntOfVector(const unsigned int& i) { return number<int>(i, 0); }
void Substance::setIntInArray(const unsigned int& i, const unsigned int& j, const int& value) {
  setNumber<int>(i, j, value);
}
int Substance::getIntOfArray(const unsigned int& i, const unsigned int& j) { return number<int>(i, j); }
int* Substance::getRowOfInts(const unsigned int& i) { return rowOfNumbers<int>(i); }
const int* Substance::getConstRowOfInts(const unsigned int& i) { return constRowOfNumbers<int>(i); }
std::vector<int> Substance::getColumnVectorOfInts(const unsigned int& j) { return columnOfNumbers<int>(j); }

// ---- doubles
void Substance::setDoubleScalar(const double& value) { setNumber<double>(0, 0, value); }
// Nothing is converted between the number types: asking an INTEGER block for a double fails in
// checkType.
double Substance::getDoubleScalar() { return number<double>(0, 0); }
void Substance::setDoubleInVector(const unsigned int& i, const double& value) { setNumber<double>(i, 0, value); }
double Substance::getDoubleOfVector(const unsigned int& i) { return number<double>(i, 0); }
void Substance::setDoubleInArray(const unsigned int& i, const unsigned int& j, const double& value) {
  setNumber<double>(i, j, value);
}
double Substance::getDoubleOfArray(const unsigned int& i, const unsigned int& j) { return number<double>(i, j); }
double* Substance::getRowOfDoubles(const unsigned int& i) { return rowOfNumbers<double>(i); }
const double* Substance::getConstRowOfDoubles(const unsigned int& i) { return constRowOfNumbers<double>(i); }
std::vector<double> Substance::getColumnVectorOfDoubles(const unsigned int& j) { return columnOfNumbers<double>(j); }

// ---- strings
void Substance::setStringInVector(const unsigned int& i, const std::string& value) {
  checkType(DataType::STRING);
  stringData->checkAccess();
  // The second index is fixed at 0 because string data have size 1.
  stringData->checkRange(i, 0);
  (*stringData->get())[i] = value;
}
std::string Substance::getStringOfVector(const unsigned int& i) {
  checkType(DataType::STRING);
  stringData->checkRange(i, 0);
  return (*stringData->get())[i];
}
std::vector<std::string>* Substance::getVectorOfStrings() {
  checkType(DataType::STRING);
  return stringData->get();
}

// ---- mesh
void Substance::setMesh(MeshVL* mesh) {
  checkType(DataType::MESH);
  // A mesh is set as a whole through its pointer, so there are no indices to test after the lock.
  meshData->checkAccess();
  meshData->setData(mesh);
}
MeshVL* Substance::getMesh() {
  checkType(DataType::MESH);
  return meshData->get();
}

}  // namespace setup
