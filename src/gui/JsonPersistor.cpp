#include "gui/JsonPersistor.h"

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
    return nlohmann::json::parse(stream, nullptr, false);
}

}  // namespace gui
