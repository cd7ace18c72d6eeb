/*
 * Declares how callers pull typed values out of a command file without touching the JSON
 * themselves. The getters come in pairs: the required one hands back a found flag, the optional
 * one takes the value to use when the path is missing. A second family with the suffix FromArray
 * addresses a value by array path, entry index and key instead of one joined path. Nothing here
 * changes the file's contents.
 */
#pragma once
#include <string>
#include <vector>

namespace api {

// Typed, read-only access to a JSON command file by "/"-joined paths. Null, {} and []
// count as missing; required getters report a missing path, optional ones stay silent.
class ICommandFileReader {
 public:
  virtual ~ICommandFileReader() = default;

  virtual std::string getFileName() = 0;
  virtual std::string getHash() = 0;
  virtual bool checkPaths(const std::vector<std::string>& paths) = 0;
  // Joins array path, entry index and key into one path string, so that an array entry can be
  // named where only a path is accepted.
  virtual std::string createPathWithinArray(const std::string& path, const int index, const std::string key) = 0;
  virtual std::vector<std::string> getGroups(const std::string& path) = 0;
  // The result alone cannot show a missing path, since false is also a valid value; test found
  // before using it. The same holds for 0 from the numeric getters.
  virtual bool getBool(const std::string& path, bool& found) = 0;
  virtual bool getOptionalBool(const std::string& path, const bool def) = 0;
  virtual int getInt(const std::string& path, bool& found) = 0;
  virtual int getOptionalInt(const std::string& path, const int def) = 0;
  virtual std::vector<int> getIntList(const std::string& path, bool& found) = 0;
  // An empty list counts as missing: with [] in the file and def {1, 2}, the caller gets {1, 2},
  // so a default cannot be overridden by an empty list.
  virtual std::vector<int> getOptionalIntList(const std::string& path, const std::vector<int> def) = 0;
  virtual double getDouble(const std::string& path, bool& found) = 0;
  virtual double getOptionalDouble(const std::string& path, const double def) = 0;
  virtual std::vector<double> getDoubleList(const std::string& path, bool& found) = 0;
  virtual std::vector<double> getOptionalDoubleList(const std::string& path, const std::vector<double> def) = 0;
  virtual std::string getString(const std::string& path, bool& found) = 0;
  virtual std::string getOptionalString(const std::string& path, const std::string def) = 0;
  virtual std::vector<std::string> getStringList(const std::string& path, bool& found) = 0;
  virtual std::vector<std::string> getOptionalStringList(const std::string& path,
                                                         const std::vector<std::string> def) = 0;
  // An array written as [] is reported as missing here; where no entries is acceptable, the
  // optional form below stays silent.
  virtual int getArrayLength(const std::string& path, bool& found) = 0;
  virtual int getOptionalArrayLength(const std::string& path) = 0;
  virtual int getIntFromArray(const std::string& path, const int index, const std::string key, bool& found) = 0;
  virtual int getOptionalIntFromArray(const std::string& path, const int index, const std::string key,
                                      const int def) = 0;
  virtual double getDoubleFromArray(const std::string& path, const int index, const std::string key, bool& found) = 0;
  virtual double getOptionalDoubleFromArray(const std::string& path, const int index, const std::string key,
                                            const double def) = 0;
  virtual std::string getStringFromArray(const std::string& path, const int index, const std::string key,
                                         bool& found) = 0;
  virtual std::string getOptionalStringFromArray(const std::string& path, const int index, const std::string key,
                                                 const std::string def) = 0;
  virtual std::vector<double> getValueListFromArray(const std::string& path, const int index, const std::string key,
                                                    bool& found) = 0;
  virtual std::vector<double> getOptionalValueListFromArray(const std::string& path, const int index,
                                                            const std::string key, const std::vector<double> def) = 0;
};

}  // namespace api
