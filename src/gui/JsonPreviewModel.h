#ifndef TORREX_GUI_JSONPREVIEWMODEL_H
#define TORREX_GUI_JSONPREVIEWMODEL_H

#include <QStandardItemModel>

#include <nlohmann/json.hpp>

#include <string>

namespace gui {

// A command file shown read-only as a tree of names and values. It holds the document
// the page saves and takes a new one on the same terms as an editing model would:
// only an object whose base member is an object.
class JsonPreviewModel : public QStandardItemModel {
    Q_OBJECT
public:
    JsonPreviewModel(QObject* parent, std::string baseKey);

    void setJSON(nlohmann::json document);
    const nlohmann::json& json() const { return document_; }

private:
    void rebuild();

    std::string baseKey_;
    nlohmann::json document_;
};

}  // namespace gui

#endif
