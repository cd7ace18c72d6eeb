/*
 * Fixes the look or behaviour of each widget in its constructor, so that users of the kit need no
 * further set-up.
 */
#include "gui/tree/SharedWidgets.h"

namespace gui {

ZeroMarginHorizontalLayout::ZeroMarginHorizontalLayout() { setContentsMargins(0, 0, 0, 0); }

ZeroMarginVerticalLayout::ZeroMarginVerticalLayout() { setContentsMargins(0, 0, 0, 0); }

HorizontalSpacer::HorizontalSpacer() : QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum) {}

VerticalSpacer::VerticalSpacer() : QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding) {}

StyledPanelLine::StyledPanelLine(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  setMinimumWidth(1);
}

ZeroSpacingToolBar::ZeroSpacingToolBar(QWidget* parent) : QToolBar(parent) {
  // Qt style sheets write the namespace separator "::" as "--", so this selector matches
  // gui::ZeroSpacingToolBar by its meta-object class name.
  setStyleSheet("gui--ZeroSpacingToolBar {spacing: 0px}");
}

CenteredLabel::CenteredLabel(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignCenter); }

CompositeWidget::CompositeWidget(QWidget* parent) : QWidget(parent) { setLayout(new QVBoxLayout); }

// The layout takes over the released pointer and makes this widget its parent, which then deletes
// it.
void CompositeWidget::addWidget(std::unique_ptr<QWidget> widget) const { layout()->addWidget(widget.release()); }

TypeSelectorButton::TypeSelectorButton(QWidget* parent) : QPushButton(parent) { setCheckable(true); }

NonExclusiveRadioButton::NonExclusiveRadioButton(QWidget* parent) : QRadioButton(parent) { setAutoExclusive(false); }

}  // namespace gui
