/*
 * Turns a JSON document into a two-column item tree of names and values. A new document is checked
 * first and then stored whole, and the tree is rebuilt from scratch from the base member, or from
 * the entire document when the base key is empty.
 */
#include "gui/JsonPreviewModel.h"

#include <QList>
#include <QStandardItem>

namespace gui {

namespace {

QString valueText(const nlohmann::json& node)
{
    if (node.is_null() || node.is_object() || node.is_array()) {
        return QString();
    }
    // Indent -1 keeps the text on one line, and the replace handler substitutes U+FFFD for invalid
    // UTF-8 where the default handler would throw. Strings keep their quotes, so "1" and 1 look
    // different.
    return QString::fromStdString(node.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

QList<QStandardItem*> makeRow(const QString& name, const nlohmann::json& node)
{
    auto* nameItem = new QStandardItem(name);
    auto* valueItem = new QStandardItem(valueText(node));
    for (auto* item : {nameItem, valueItem}) {
        item->setEditable(false);
    }
    if (node.is_object()) {
        for (const auto& member : node.items()) {
            nameItem->appendRow(makeRow(QString::fromStdString(member.key()), member.value()));
        }
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i) {
            nameItem->appendRow(makeRow(QString("[%1]").arg(i), node[i]));
        }
    }
    // Children hang below the name item because tree views expand the first column.
    return {nameItem, valueItem};
}

bool acceptable(const nlohmann::json& document, const std::string& baseKey)
{
    if (!document.is_object()) {
        return false;
    }
    if (baseKey.empty()) {
        return true;
    }
    const auto base = document.find(baseKey);
    return base != document.end() && base->is_object();
}

}  // namespace

JsonPreviewModel::JsonPreviewModel(QObject* parent, std::string baseKey)
    : QStandardItemModel(parent), baseKey_(std::move(baseKey))
{
    // The smallest document acceptable() passes, such as {"a": {}} for base key "a"; at() in
    // rebuild() relies on the key being there.
    document_ = baseKey_.empty() ? nlohmann::json::object() : nlohmann::json{{baseKey_, nlohmann::json::object()}};
    rebuild();
}

void JsonPreviewModel::setJSON(nlohmann::json document)
{
    if (!acceptable(document, baseKey_)) {
        // A rejected document leaves the old one and its tree in place, without a signal.
        return;
    }
    document_ = std::move(document);
    rebuild();
}

void JsonPreviewModel::rebuild()
{
    // clear() drops the header labels too, so they are set again each time.
    clear();
    setHorizontalHeaderLabels({tr("Parameter"), tr("Value")});
    const nlohmann::json& shown = baseKey_.empty() ? document_ : document_.at(baseKey_);
    appendRow(makeRow(QString::fromStdString(baseKey_), shown));
}

}  // namespace gui
