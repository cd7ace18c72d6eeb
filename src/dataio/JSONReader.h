/*
 * Declares a command-file reader that keeps a parsed JSON document and serves typed values from
 * it. Callers choose between required getters, which set found and print a missing path, and
 * optional getters, which silently return the given default. Paths name nested object keys; array
 * elements are reached only through the getters that take an index and a key.
 */
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/ICommandFileReader.h"

namespace dataio {

class JSONReader : public api::ICommandFileReader {
 public:
  // Separates the steps of a path, as in "a/b".
  static const std::string delimiter;

  // `text` is parsed as JSON; when it is not JSON it names the file to read.
  explicit JSONReader(const std::string& text);
  ~JSONReader() override = default;

  // Empty when the constructor was given JSON text instead of a file name.
  std::string getFileName() override;
  // Returns the serialized document itself, so its length grows with the input.
  std::string getHash() override;
  // True only if the list is not empty and each path in it is found.
  bool checkPaths(const std::vector<std::string>& paths) override;
  std::string createPathWithinArray(const std::string& path, const int index, const std::string key) override;
  std::vector<std::string> getGroups(const std::string& path) override;
  // A value of another kind returns false with found still true, so found alone does not prove
  // that a boolean was read.
  bool getBool(const std::string& path, bool& found) override;
  bool getOptionalBool(const std::string& path, const bool def) override;
  // Fractions are cut off and large values held at the int bounds.
  int getInt(const std::string& path, bool& found) override;
  int getOptionalInt(const std::string& path, const int def) override;
  std::vector<int> getIntList(const std::string& path, bool& found) override;
  std::vector<int> getOptionalIntList(const std::string& path, const std::vector<int> def) override;
  double getDouble(const std::string& path, bool& found) override;
  double getOptionalDouble(const std::string& path, const double def) override;
  std::vector<double> getDoubleList(const std::string& path, bool& found) override;
  std::vector<double> getOptionalDoubleList(const std::string& path, const std::vector<double> def) override;
  std::string getString(const std::string& path, bool& found) override;
  std::string getOptionalString(const std::string& path, const std::string def) override;
  std::vector<std::string> getStringList(const std::string& path, bool& found) override;
  std::vector<std::string> getOptionalStringList(const std::string& path, const std::vector<std::string> def) override;
  int getArrayLength(const std::string& path, bool& found) override;
  // Returns 0 for a missing path, an empty array or a value that is no array.
  int getOptionalArrayLength(const std::string& path) override;
  // The index counts from 0; a negative or too large one is treated as a missing value.
  int getIntFromArray(const std::string& path, const int index, const std::string key, bool& found) override;
  int getOptionalIntFromArray(const std::string& path, const int index, const std::string key, const int def) override;
  double getDoubleFromArray(const std::string& path, const int index, const std::string key, bool& found) override;
  double getOptionalDoubleFromArray(const std::string& path, const int index, const std::string key,
                                    const double def) override;
  std::string getStringFromArray(const std::string& path, const int index, const std::string key, bool& found) override;
  std::string getOptionalStringFromArray(const std::string& path, const int index, const std::string key,
                                         const std::string def) override;
  std::vector<double> getValueListFromArray(const std::string& path, const int index, const std::string key,
                                            bool& found) override;
  std::vector<double> getOptionalValueListFromArray(const std::string& path, const int index, const std::string key,
                                                    const std::vector<double> def) override;

 private:
  // Null when the path is not found.
  const nlohmann::json* find(const std::string& path) const;
  // Null when the element or its key is absent or empty.
  const nlohmann::json* findInArray(const std::string& path, int index, const std::string& key) const;
  // Prints to the error stream and does not throw; the caller has to act on found.
  static void reportMissing(const std::string& path);

  std::string m_fileName;
  // Set only in the constructor; the pointers from find and findInArray refer into it.
  nlohmann::json m_document;
};

}  // namespace dataio
