#ifndef TORREX_GUI_JSONPERSISTOR_H
#define TORREX_GUI_JSONPERSISTOR_H

#include <QString>

#include <nlohmann/json.hpp>

namespace gui {

// The only code of the front end that touches command files on disk.
class JsonPersistor {
public:
    // Writes the document pretty-printed (2 spaces, keys sorted, UTF-8 unescaped, no
    // final line break) through a temporary file in the same directory that replaces
    // the old file only once it is complete: a failed save leaves the old file intact.
    virtual bool save(const QString& path, const nlohmann::json& json) const;
    // The document; null when the file cannot be opened, discarded when it is not
    // exactly one JSON text. Arrays and objects nested deeper than the validator walks
    // are read one level past that limit and left empty there: the document then shows
    // that it is too deep, and nothing deeper reaches the recursive walks of the editor.
    virtual nlohmann::json load(const QString& path) const;
    virtual ~JsonPersistor() = default;
};

// Whether arrays and objects are nested more than `levels` deep in the value (a scalar
// is not nested, [] is one level). Looks no deeper than one level past `levels`.
bool nestedDeeperThan(const nlohmann::json& value, int levels);

}  // namespace gui

#endif
