/*
 * Gives an editor widget a zero-margin layout around one child, which the editor owns once the
 * layout is set.
 */
#include "gui/AbstractJsonEditor.h"

#include "gui/SharedWidgets.h"

namespace gui {

AbstractJsonEditor::AbstractJsonEditor(QWidget* parent) : QWidget(parent) {}

void AbstractJsonEditor::setLayoutWithChild(QWidget* child) {
  auto layout = std::make_unique<ZeroMarginVerticalLayout>();
  layout->addWidget(child);
  setLayout(layout.release());
}

}  // namespace gui
