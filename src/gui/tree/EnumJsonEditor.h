/*
 * Declares an editor whose value is picked from options added after construction; in an empty
 * combo box the first one added is selected until fromJSON() names another.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>

#include "gui/tree/AbstractJsonEditor.h"

namespace gui {

// One of a fixed list of strings.
class EnumJsonEditor : public AbstractJsonEditor {
  Q_OBJECT

 public:
  EnumJsonEditor(QWidget* parent, std::unique_ptr<QComboBox> comboBox);
  explicit EnumJsonEditor(QWidget* parent);

  void fromJSON(const nlohmann::json& value) const override;
  nlohmann::json toJSON() const override;

  // Add the options before fromJSON(), which can select only what is listed.
  void addOption(const std::string& option) const;
  std::vector<std::string> options() const;

 private:
  QComboBox* m_comboBox;
};

}  // namespace gui
