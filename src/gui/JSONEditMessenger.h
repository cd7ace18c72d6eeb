#pragma once

#include "gui/DialogFunctions.h"
#include "gui/Types.h"

#include <QObject>

class QWidget;

namespace gui {

// The editor's dialogs: a command file replaced by its default, and the question
// before an item with children is deleted.
class JSONEditMessenger : public QObject {
  Q_OBJECT
 public:
  JSONEditMessenger(QObject* parent, MessageBoxFunction messageBox);
  explicit JSONEditMessenger(QObject* parent);

  void setBoxParent(QWidget* parent) { m_boxParent = parent; }
  QWidget* boxParent() const { return m_boxParent; }

  // `error` says where parsing failed ("line 3, column 7: ..."); empty when unknown.
  virtual void showUnparseableConfigurationFile(FileType type, const QString& error) const;
  virtual void showInvalidConfigurationFile(FileType type) const;
  virtual void showTooDeeplyNestedConfigurationFile(FileType type) const;
  virtual bool requestRecursiveDeletePermission() const;

 private:
  QWidget* m_boxParent = nullptr;
  MessageBoxFunction m_messageBox;
};

}  // namespace gui
