#include "gui/JsonPersistor.h"

#include "jsv/Exceptions.h"

#include <QFile>
#include <QSaveFile>

#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace gui {

namespace {

const int INDENTATION = 2;

bool fail(QSaveFile& file, QString* reason, const QString& why) {
  file.cancelWriting();
  if (reason != nullptr) {
    *reason = why;
  }
  return false;
}

// When a write stops part way, Qt keeps no reason of its own ("Unknown error"); the
// system's is still in errno.
QString writeError(const QSaveFile& file, int code) {
  return code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : file.errorString();
}

// nlohmann-json says "[json.exception.parse_error.101] parse error at line 3, column 7:
// syntax error ..."; the user needs the place and the cause.
QString parseErrorText(const nlohmann::json::exception& error) {
  std::string what = error.what();
  for (const std::string marker : {"] ", "parse error at "}) {
    const auto at = what.find(marker);
    if (at != std::string::npos) {
      what = what.substr(at + marker.size());
    }
  }
  return QString::fromStdString(what);
}

}  // namespace

bool JsonPersistor::save(const QString& path, const nlohmann::json& json, QString* reason) const {
  const std::string text = json.dump(INDENTATION, ' ', false);
  QSaveFile file(path);
  // Never fall back to writing in place: that would truncate the user's file first.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) {
    return fail(file, reason, file.errorString());
  }
  const auto size = static_cast<qint64>(text.size());
  // The file buffers what it is given: a full disk shows only when the buffer goes
  // out, and commit() would rename the incomplete file over the old one regardless.
  errno = 0;
  if (file.write(text.data(), size) != size || !file.flush()) {
    return fail(file, reason, writeError(file, errno));
  }
  // Some file systems report a full disk only when the data reach it.
  if (::fsync(file.handle()) != 0) {
    return fail(file, reason, QString::fromLocal8Bit(std::strerror(errno)));
  }
  if (!file.commit()) {
    if (reason != nullptr) {
      *reason = file.errorString();
    }
    return false;
  }
  return true;
}

nlohmann::json JsonPersistor::load(const QString& path) const { return read(path).document; }

CommandFileContent JsonPersistor::read(const QString& path) const {
  CommandFileContent content;
  QFile file(path);
  content.exists = file.exists();
  if (!file.open(QIODevice::ReadOnly)) {
    content.error = content.exists ? file.errorString() : QString();
    return content;
  }
  content.bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    content.error = file.errorString();
    content.bytes.clear();
    return content;
  }
  content.readable = true;
  // The callback's depth counts the containers around the one that starts.
  const auto keepShallow = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    const bool starts =
        event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start;
    return !starts || depth <= jsv::MAX_NESTING_DEPTH;
  };
  try {
    content.document = nlohmann::json::parse(content.bytes.cbegin(), content.bytes.cend(), keepShallow);
  } catch (const nlohmann::json::exception& error) {
    content.document = nlohmann::json(nlohmann::json::value_t::discarded);
    content.error = parseErrorText(error);
  }
  if (nestedDeeperThan(content.document, jsv::MAX_NESTING_DEPTH)) {
    content.error = QString("arrays and objects are nested deeper than %1 levels").arg(jsv::MAX_NESTING_DEPTH);
  }
  return content;
}

bool nestedDeeperThan(const nlohmann::json& value, int levels) {
  if (!value.is_structured()) {
    return false;
  }
  if (levels <= 0) {
    return true;
  }
  for (const auto& child : value) {
    if (nestedDeeperThan(child, levels - 1)) {
      return true;
    }
  }
  return false;
}

}  // namespace gui
