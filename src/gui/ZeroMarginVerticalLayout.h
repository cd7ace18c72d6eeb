#pragma once
#include <QVBoxLayout>

namespace gui {

// A vertical layout that leaves no margin between its items and the parent's edges.
class ZeroMarginVerticalLayout : public QVBoxLayout {
  Q_OBJECT

 public:
  ZeroMarginVerticalLayout();
};

}  // namespace gui
