#include "gui/JsonPersistor.h"

#include "jsv/Exceptions.h"

#include <QSaveFile>

#include <fstream>

namespace gui {

namespace {
const int INDENTATION = 2;
}

bool JsonPersistor::save(const QString& path, const nlohmann::json& json) const
{
    const std::string text = json.dump(INDENTATION, ' ', false);
    QSaveFile file(path);
    // Never fall back to writing in place: that would truncate the user's file first.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

nlohmann::json JsonPersistor::load(const QString& path) const
{
    std::ifstream stream(path.toUtf8().toStdString());
    if (!stream.is_open()) {
        return nullptr;
    }
    // The callback's depth counts the containers around the one that starts.
    const auto keepShallow = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        const bool starts = event == nlohmann::json::parse_event_t::object_start ||
                            event == nlohmann::json::parse_event_t::array_start;
        return !starts || depth <= jsv::MAX_NESTING_DEPTH;
    };
    return nlohmann::json::parse(stream, keepShallow, false);
}

bool nestedDeeperThan(const nlohmann::json& value, int levels)
{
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
