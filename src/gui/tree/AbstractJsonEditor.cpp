#include "gui/tree/AbstractJsonEditor.h"

#include <QCoreApplication>
#include <QFocusEvent>

#include "gui/tree/SharedWidgets.h"

namespace gui {

AbstractJsonEditor::AbstractJsonEditor(QWidget* parent) : QWidget(parent) {}

void AbstractJsonEditor::adoptFocusOf(QWidget* child) {
  auto layout = std::make_unique<ZeroMarginVerticalLayout>();
  layout->addWidget(child);
  setLayout(layout.release());
  setFocusProxy(child);
  child->installEventFilter(this);
}

bool AbstractJsonEditor::eventFilter(QObject* watched, QEvent* event) {
  // The view watches the editor, not its child: hand the child's focus loss on.
  if (event->type() == QEvent::FocusOut && watched != this) {
    QFocusEvent lost(QEvent::FocusOut, static_cast<QFocusEvent*>(event)->reason());
    QCoreApplication::sendEvent(this, &lost);
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace gui
