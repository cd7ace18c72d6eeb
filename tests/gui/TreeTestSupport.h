#pragma once
// What the tree editor's tests share: items found by the names their rows show, and
// the example files.
#include <fstream>
#include <sstream>
#include <string>

#include <QAbstractItemModel>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace guitest {

// The item reached from the top by the names its rows show, e.g. "RESULTS/EXPORT/[0]/format";
// invalid when a step has no such row.
inline QModelIndex itemAt(const QAbstractItemModel& model, const QString& path, int column = 0) {
  QModelIndex item;
  for (const QString& step : path.split('/')) {
    QModelIndex found;
    for (int row = 0; row < model.rowCount(item); ++row) {
      const QModelIndex candidate = model.index(row, 0, item);
      if (model.data(candidate).toString() == step) found = candidate;
    }
    if (!found.isValid()) return QModelIndex();
    item = found;
  }
  return item.sibling(item.row(), column);
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline nlohmann::json readJson(const std::string& path) { return nlohmann::json::parse(readText(path)); }

inline std::string examplePath(const std::string& file) {
  return std::string(TORREX_TEST_SOURCE_DIR) + "/examples/dambreak/" + file;
}

}  // namespace guitest
