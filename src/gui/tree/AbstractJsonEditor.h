#pragma once
// An editor of one JSON value in the tree's Value column.
#include <memory>

#include <QWidget>

#include <nlohmann/json.hpp>

namespace gui {

class AbstractJsonEditor : public QWidget {
  Q_OBJECT

 public:
  explicit AbstractJsonEditor(QWidget* parent);

  // Shows the value; a value the editor cannot show leaves it as it is.
  virtual void fromJSON(const nlohmann::json& value) const = 0;
  // The value as edited.
  virtual nlohmann::json toJSON() const = 0;

 protected:
  // Shows the child without frame as the editor's only item; the editor's layout owns it.
  template <class Child>
  Child* adoptChild(std::unique_ptr<Child> child) {
    child->setFrame(false);
    adoptFocusOf(child.get());
    return child.release();
  }

  // The child's loss of focus counts as the editor's, so that the view commits the edit.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void adoptFocusOf(QWidget* child);
};

}  // namespace gui
