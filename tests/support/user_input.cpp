#include "support/user_input.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace user {
namespace {

QString NameOf(const QObject* o) {
  if (!o) return QStringLiteral("(none)");
  QString name = o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
  if (const auto* w = qobject_cast<const QWidget*>(o); w && w->window() != w)
    name = NameOf(w->window()) + QLatin1Char('.') + name;
  return name;
}

// The entry shows in a menu bar of a window on screen, or in a menu reached
// that way through entries that are shown and not greyed out.
bool Reachable(const QAction* entry, int depth = 0) {
  if (!entry->isVisible() || !entry->isEnabled() || depth > 8) return false;
  for (QObject* o : entry->associatedObjects()) {
    if (auto* menu = qobject_cast<QMenu*>(o)) {
      if (Reachable(menu->menuAction(), depth + 1)) return true;
    } else if (auto* w = qobject_cast<QWidget*>(o)) {
      if (w->isVisible()) return true;
    }
  }
  return false;
}

}  // namespace

void Click(QWidget* control, std::source_location where) {
  if (!control) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "no control to click";
    return;
  }
  const std::string name = NameOf(control).toStdString();
  if (!control->window()->isVisible()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << name << ": its window is not on screen, a user could not click it";
    return;
  }
  if (!control->isVisible()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << name << " is hidden, a user could not click it";
    return;
  }
  if (!control->isEnabled()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << name << " is disabled, a user could not click it";
    return;
  }
  QPoint pos = control->rect().center();
  // A check box or radio button takes the click on its box (its row may be
  // wider than box and text).
  if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
    QStyleOptionButton option;
    option.initFrom(control);
    option.text = static_cast<QAbstractButton*>(control)->text();
    const auto element = qobject_cast<QCheckBox*>(control) ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator;
    pos = control->style()->subElementRect(element, &option, control).center();
  }
  QWidget* target = control;
  if (QWidget* top = control->childAt(pos)) {
    pos = top->mapFrom(control, pos);
    target = top;
  }
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, pos);
}

void Choose(QAction* entry, std::source_location where) {
  if (!entry) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "no menu entry to choose";
    return;
  }
  const std::string name = NameOf(entry).toStdString();
  if (!entry->isVisible()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << name << " is hidden, a user could not choose it";
    return;
  }
  if (!entry->isEnabled()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << name << " is greyed out, a user could not choose it";
    return;
  }
  if (!Reachable(entry)) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << name << " is in no menu on screen, a user could not choose it";
    return;
  }
  entry->trigger();
}

}  // namespace user
