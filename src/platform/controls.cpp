#include "platform/controls.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QVBoxLayout>
#include <cmath>

namespace kavex {

void TPanel::SetColor(const QColor& c) {
  // A style sheet change repolishes the control: only when it changes.
  if (c == color_) return;
  color_ = c;
  ApplyStyle();
}
void TPanel::SetFontColor(const QColor& c) {
  if (c == fontColor_) return;
  fontColor_ = c;
  ApplyStyle();
}
void TPanel::ApplyStyle() {
  QString style;
  if (color_.isValid()) style += QStringLiteral("background-color: %1;").arg(color_.name());
  if (fontColor_.isValid()) style += QStringLiteral("color: %1;").arg(fontColor_.name());
  setStyleSheet(style);
}

namespace {
// The relative luminance of a colour (0 black .. 1 white).
double Luminance(const QColor& c) {
  const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
}  // namespace

void TCheckBox::SetColor(const QColor& c) {
  color_ = c;
  // The caption in black or white, whichever stands out more on the colour
  // (white on dark blue and purple).
  const double l = Luminance(c);
  const bool white = (1.05 / (l + 0.05)) > ((l + 0.05) / 0.05);
  setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                    .arg(c.name(), white ? QStringLiteral("#ffffff") : QStringLiteral("#000000")));
}

TBitBox::TBitBox(QWidget* parent) : QCheckBox(parent) { setFocusPolicy(Qt::NoFocus); }

std::optional<int> NumberSpinBox::BoundOfTyped(const QString& input) const {
  QStringView t(input);
  if (!prefix().isEmpty() && t.startsWith(prefix())) t = t.mid(prefix().size());
  if (!suffix().isEmpty() && t.endsWith(suffix())) t.chop(suffix().size());
  t = t.trimmed();
  const bool negative = t.startsWith(QLatin1Char('-'));
  if (negative || t.startsWith(QLatin1Char('+'))) t = t.mid(1);
  if (t.isEmpty()) return std::nullopt;
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  // However many digits: a number beyond the range goes to the bound on its side.
  bool ok = false;
  const qlonglong value = t.toLongLong(&ok);
  if (!ok) return negative ? minimum() : maximum();
  const qlonglong signedValue = negative ? -value : value;
  if (signedValue > maximum()) return maximum();
  if (signedValue < minimum()) return minimum();
  return std::nullopt;  // within the range: the spin box's own rules hold
}

QValidator::State NumberSpinBox::validate(QString& input, int& pos) const {
  const QValidator::State state = QSpinBox::validate(input, pos);
  if (state != QValidator::Invalid) return state;
  return BoundOfTyped(input) ? QValidator::Intermediate : QValidator::Invalid;
}

void NumberSpinBox::fixup(QString& input) const {
  QSpinBox::fixup(input);
  if (const auto bound = BoundOfTyped(input)) input = prefix() + textFromValue(*bound) + suffix();
}

void TTypedSpinEdit::keyPressEvent(QKeyEvent* event) {
  emit KeyDown(event->key());
  QSpinBox::keyPressEvent(event);
}
void TTypedSpinEdit::mousePressEvent(QMouseEvent* event) {
  emit MouseDown();
  QSpinBox::mousePressEvent(event);
}
void TTypedSpinEdit::focusInEvent(QFocusEvent* event) {
  QSpinBox::focusInEvent(event);
  // Only a focus change within the window enters or leaves the field (not
  // another window, a message box or a menu taking the focus).
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) emit Entered();
}
void TTypedSpinEdit::focusOutEvent(QFocusEvent* event) {
  QSpinBox::focusOutEvent(event);
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) emit Exited();
}

FormLayout::FormLayout(QWidget* form, int columns) : form_(form), columns_(columns) {
  auto* outer = new QVBoxLayout(form);
  outer->setContentsMargins(6, 6, 6, 6);
  grid_ = new QGridLayout();
  outer->addLayout(grid_);
  outer->addStretch(1);
}

QMenuBar* FormLayout::MenuBar() {
  if (!menuBar_) {
    menuBar_ = new QMenuBar(form_);
    menuBar_->setNativeMenuBar(false);
    static_cast<QVBoxLayout*>(form_->layout())->setMenuBar(menuBar_);
  }
  return menuBar_;
}

void FormLayout::Place(QWidget* w, int span) {
  if (col_ + span > columns_) NewRow();
  grid_->addWidget(w, row_, col_, 1, span);
  col_ += span;
}

void FormLayout::NewRow() {
  if (col_ > 0) ++row_;
  col_ = 0;
}

void FormLayout::SetText(QWidget* w, const QString& text) {
  if (text.isNull()) return;
  if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
  else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
}

QAction* AddAction(QMenu* menu, const char* name, const QString& text) {
  QAction* a = menu->addAction(text);
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

QAction* AddAction(QMenuBar* bar, const char* name, const QString& text) {
  QAction* a = bar->addAction(text);
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& text) {
  QMenu* m = bar->addMenu(text);
  m->setObjectName(QString::fromLatin1(name));
  m->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
  return m;
}

QColor InfoBackgroundColor() { return QApplication::palette().color(QPalette::ToolTipBase); }
QColor ButtonFaceColor() { return QApplication::palette().color(QPalette::Button); }

void SetCheckedByBits(std::span<QCheckBox* const, 16> boxes, std::uint16_t word) {
  for (std::size_t n = 0; n < boxes.size(); ++n)
    if (QCheckBox* box = boxes[n]) box->setChecked(((word >> n) & 1U) != 0);
}

}  // namespace kavex
