/*
 * Applies a language's texts from a table to a form's controls by object name. For each row, an
 * empty control name sets the window caption; otherwise the first child of that name that is a
 * button, label, line edit, menu or action gets the text, or a title for a menu. MissingControls
 * runs the same lookup and lists the names it cannot resolve.
 */
#include "platform/texttable.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

namespace kavex {
namespace {

// The control of that name whose text the table can set, or nullptr.
QObject* TextControl(const QWidget* form, const QString& name) {
  // findChildren searches the whole tree. A name with no settable control is skipped without
  // error.
  for (QObject* o : form->findChildren<QObject*>(name)) {
    if (qobject_cast<QAbstractButton*>(o) || qobject_cast<QLabel*>(o) || qobject_cast<QLineEdit*>(o) ||
        qobject_cast<QMenu*>(o) || qobject_cast<QAction*>(o))
      return o;
  }
  return nullptr;
}

void SetControlText(QObject* o, const QString& text) {
  if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(o)) l->setText(text);
  else if (auto* e = qobject_cast<QLineEdit*>(o)) e->setText(text);
  else if (auto* m = qobject_cast<QMenu*>(o)) m->setTitle(text);
  else if (auto* a = qobject_cast<QAction*>(o)) a->setText(text);
}

}  // namespace

void ApplyTextTable(QWidget* form, std::span<const TextRow> rows, int language) {
  for (const TextRow& row : rows) {
    const QString text = row.Text(language);
    if (row.Control[0] == '\0') {
      form->setWindowTitle(text);
      continue;
    }
    if (QObject* o = TextControl(form, QString::fromLatin1(row.Control))) SetControlText(o, text);
  }
}

QStringList MissingControls(const QWidget* form, std::span<const TextRow> rows) {
  QStringList missing;
  for (const TextRow& row : rows)
    if (row.Control[0] != '\0' && !TextControl(form, QString::fromLatin1(row.Control)))
      missing << QString::fromLatin1(row.Control);
  return missing;
}

}  // namespace kavex
