#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

namespace gui {

// A command file as it was read: what lay on disk and the document made of it.
struct CommandFileContent {
  // False for a file that does not exist.
  bool exists = false;
  // False for a file that exists but could not be opened or read.
  bool readable = false;
  QByteArray bytes;
  // Null when the file cannot be opened, discarded when it is not exactly one JSON text.
  nlohmann::json document;
  // Why the file could not be read or parsed ("line 3, column 7: ..."); empty otherwise.
  QString error;
};

// The only code of the front end that touches command files on disk.
class JsonPersistor {
 public:
  // Writes the document pretty-printed (2 spaces, keys sorted, UTF-8 unescaped, no
  // final line break) through a temporary file in the same directory that replaces
  // the old file only once it is complete and on disk: a failed save leaves the old
  // file intact. On failure the system's reason goes to `reason` when it is given.
  virtual bool save(const QString& path, const nlohmann::json& json, QString* reason) const;
  bool save(const QString& path, const nlohmann::json& json) const { return save(path, json, nullptr); }
  // The document; null when the file cannot be opened, discarded when it is not
  // exactly one JSON text. Arrays and objects nested deeper than the validator walks
  // are read one level past that limit and left empty there: the document then shows
  // that it is too deep, and nothing deeper reaches the recursive walks of the editor.
  virtual nlohmann::json load(const QString& path) const;
  // The file's bytes with the document as `load` makes it, and why it failed.
  virtual CommandFileContent read(const QString& path) const;
  virtual ~JsonPersistor() = default;
};

// Whether arrays and objects are nested more than `levels` deep in the value (a scalar
// is not nested, [] is one level). Looks no deeper than one level past `levels`.
bool nestedDeeperThan(const nlohmann::json& value, int levels);

}  // namespace gui
