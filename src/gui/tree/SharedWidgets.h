#pragma once

// The small kit every screen of the front end is built from. The class names are part
// of the style sheets ("gui--TypeSelectorButton", "gui--ZeroSpacingToolBar"): keep them.

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace gui {

class ZeroMarginHorizontalLayout : public QHBoxLayout {
  Q_OBJECT
 public:
  ZeroMarginHorizontalLayout();
};

class ZeroMarginVerticalLayout : public QVBoxLayout {
  Q_OBJECT
 public:
  ZeroMarginVerticalLayout();
};

class HorizontalSpacer : public QSpacerItem {
 public:
  HorizontalSpacer();
};

class VerticalSpacer : public QSpacerItem {
 public:
  VerticalSpacer();
};

// A one-pixel vertical separator.
class StyledPanelLine : public QFrame {
  Q_OBJECT
 public:
  explicit StyledPanelLine(QWidget* parent = nullptr);
};

class ZeroSpacingToolBar : public QToolBar {
  Q_OBJECT
 public:
  explicit ZeroSpacingToolBar(QWidget* parent = nullptr);
};

class CenteredLabel : public QLabel {
  Q_OBJECT
 public:
  explicit CenteredLabel(QWidget* parent = nullptr);
};

// A column of widgets; the page containers of the editor are built on it.
class CompositeWidget : public QWidget {
  Q_OBJECT
 public:
  explicit CompositeWidget(QWidget* parent = nullptr);
  void addWidget(std::unique_ptr<QWidget> widget) const;
};

class TypeSelectorButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TypeSelectorButton(QWidget* parent = nullptr);
};

// Exclusivity among these buttons comes from the view that holds them, which marks
// only what its model confirmed.
class NonExclusiveRadioButton : public QRadioButton {
  Q_OBJECT
 public:
  explicit NonExclusiveRadioButton(QWidget* parent = nullptr);
};

}  // namespace gui
