/*
 * Implements the program's named controls: colour panels and check boxes that keep their colour
 * readable, a bit box the user cannot change, the number field, a grid placer and menu helpers. In
 * the number field a keystroke opens an entry and saves the value and typed flag from before it.
 * validate leaves any text standing, and fixup later either takes a number within the range or
 * restores the old value and records a refusal. ShowMark turns that state into a tint and a
 * tooltip. FormLayout fills its grid left to right and wraps to a new row when a control would
 * pass the column count.
 */
#include "platform/controls.h"

#include <algorithm>

#include "common/localformat.h"

#include <QAction>
#include <QApplication>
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
// An invalid colour, as a default QColor is, adds nothing, so with neither colour set the style
// sheet is empty and the platform's look returns.
void TPanel::ApplyStyle() {
  QString style;
  if (color_.isValid()) style += QStringLiteral("background-color: %1;").arg(color_.name());
  if (fontColor_.isValid()) style += QStringLiteral("color: %1;").arg(fontColor_.name());
  setStyleSheet(style);
}

namespace {
// The relative luminance of a colour (0 black .. 1 white).
double Luminance(const QColor& c) {
  // Each channel from 0 to 1 is linearised, small values by a division and the rest by a power
  // curve, then weighted with green counting most: white gives 1 and black gives 0.
  const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
}  // namespace

void TCheckBox::SetColor(const QColor& c) {
  color_ = c;
  // The caption in black or white, whichever stands out more on the colour
  // (white on dark blue and purple).
  const double l = Luminance(c);
  // Compares white's contrast on the colour with the colour's contrast on black. For l = 0.1 this
  // is 7.0 against 3.0, so white; for l = 0.2 it is 4.2 against 5.0, so black. The switch lies
  // near l = 0.179.
  const bool white = (1.05 / (l + 0.05)) > ((l + 0.05) / 0.05);
  setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                    .arg(c.name(), white ? QStringLiteral("#ffffff") : QStringLiteral("#000000")));
}

// No focus, together with hitButton refusing every point, keeps both keys and clicks from toggling
// the box.
TBitBox::TBitBox(QWidget* parent) : QCheckBox(parent) { setFocusPolicy(Qt::NoFocus); }

NumberSpinBox::NumberSpinBox(QWidget* parent) : QSpinBox(parent) {
  // textEdited fires only on the user's edits and not on setValue, so only typing opens an entry;
  // valueChanged refreshes the mark, so stepping away from a noted value drops its tint.
  connect(lineEdit(), &QLineEdit::textEdited, this, &NumberSpinBox::BeginEntry);
  connect(this, &QAbstractSpinBox::editingFinished, this, &NumberSpinBox::EndEntry);
  connect(this, &QSpinBox::valueChanged, this, &NumberSpinBox::ShowMark);
}

void NumberSpinBox::ShowValue(int value, const QString& note) {
  entryOpen_ = false;
  typed_ = false;
  refusal_.clear();
  note_ = note;
  // The shown value is the field's own before the change is told, so a
  // handler of valueChanged finds nothing entered by the user.
  shown_ = std::clamp(value, minimum(), maximum());
  setValue(shown_);
  ShowMark();
}

// Shown 5 and stepped to 6 gives true; stepped back to 5 gives false, unless a number was typed in
// between.
bool NumberSpinBox::EnteredByUser() const { return typed_ || value() != shown_; }

QColor NumberSpinBox::NoteColor() { return {255, 236, 160}; }
QColor NumberSpinBox::RefusalColor() { return {255, 196, 196}; }

std::optional<double> NumberSpinBox::TypedNumber(const QString& input) const {
  QString t = input;
  if (!prefix().isEmpty() && t.startsWith(prefix())) t.remove(0, prefix().size());
  if (!suffix().isEmpty() && t.endsWith(suffix())) t.chop(suffix().size());
  return ParseTypedNumber(t, NumberLanguage());
}

QValidator::State NumberSpinBox::validate(QString& input, int& pos) const {
  Q_UNUSED(pos);
  // Any text may stand while it is typed; only a whole number within the
  // range is taken at once.
  const std::optional<double> n = TypedNumber(input);
  // In a field of 1..20, "7" is Acceptable, while "2.5" and "25" stay Intermediate until fixup
  // settles them.
  const bool whole = n && *n == std::trunc(*n) && *n >= minimum() && *n <= maximum();
  return whole ? QValidator::Acceptable : QValidator::Intermediate;
}

void NumberSpinBox::fixup(QString& input) const {
  // The spin box calls this as it takes a text that validate() did not accept.
  auto* self = const_cast<NumberSpinBox*>(this);
  if (const std::optional<double> n = TypedNumber(input)) {
    // "25" in 1..20 becomes "20", and the entry closes.
    input = prefix() + textFromValue(NearestWholeWithin(*n, minimum(), maximum())) + suffix();
    self->EndEntry();
    return;
  }
  const QString typed = input;
  // While an entry is open, the value from before it is restored, not whatever stands now.
  input = prefix() + textFromValue(entryOpen_ ? valueBeforeEntry_ : value()) + suffix();
  self->Refuse(typed);
}

int NumberSpinBox::valueFromText(const QString& text) const {
  const std::optional<double> n = TypedNumber(text);
  // A text that is no number leaves the value as it is; the refusal comes from fixup.
  return n ? NearestWholeWithin(*n, minimum(), maximum()) : value();
}

bool NumberSpinBox::TakeTypedText() {
  if (!entryOpen_) return true;
  interpretText();  // a number is taken within the range, any other text refused
  entryOpen_ = false;
  // refusal_ is filled only when Refuse ran while the text was taken.
  return refusal_.isEmpty();
}

void NumberSpinBox::stepBy(int steps) {
  // What was typed counts first, and the step goes from there; a text that
  // is no number is refused and nothing steps.
  if (!TakeTypedText()) return;
  // Clears an older refusal so that the stepped value shows without its tint.
  refusal_.clear();
  QSpinBox::stepBy(steps);
  ShowMark();
}

QAbstractSpinBox::StepEnabled NumberSpinBox::stepEnabled() const {
  // With 20 shown at the maximum and "-5" typed, Qt would disable Up; here Up stays open, stepBy
  // takes the text as 1 and steps to 2.
  return entryOpen_ ? StepEnabled(StepUpEnabled | StepDownEnabled) : QSpinBox::stepEnabled();
}

void NumberSpinBox::ForgetEntry() {
  // An abandoned entry does not count as the user's, so the typed flag goes back to what it was.
  if (entryOpen_) typed_ = typedBeforeEntry_;
  entryOpen_ = false;
  refusal_.clear();
  ShowMark();
}

void NumberSpinBox::BeginEntry() {
  if (!entryOpen_) {
    entryOpen_ = true;
    // Saved only at the entry's first keystroke, so later keys do not move the value a refusal
    // returns to.
    valueBeforeEntry_ = value();
    typedBeforeEntry_ = typed_;
  }
  typed_ = true;
  refusal_.clear();
  ShowMark();
}

void NumberSpinBox::EndEntry() { entryOpen_ = false; }

void NumberSpinBox::Refuse(const QString& typed) {
  // Read before entryOpen_ is cleared on the next lines.
  const int kept = entryOpen_ ? valueBeforeEntry_ : value();
  if (entryOpen_) typed_ = typedBeforeEntry_;
  entryOpen_ = false;
  // A language value of 1 gives English text; any other value gives German.
  const bool english = NumberLanguage() == 1;
  const QString what = typed.trimmed();
  if (what.isEmpty())
    refusal_ = (english ? QStringLiteral("No value typed, the value stays %1.")
                        : QStringLiteral("Kein Wert eingegeben, der Wert bleibt %1."))
                   .arg(kept);
  else
    refusal_ = (english ? QStringLiteral("'%1' is not a number, the value stays %2.")
                        : QStringLiteral("'%1' ist keine Zahl, der Wert bleibt %2."))
                   .arg(what)
                   .arg(kept);
  ShowMark();
}

void NumberSpinBox::ShowMark() {
  QString tip;
  QColor tint;
  // A refusal wins over the note, and the note shows only while the value is still the program's.
  if (!refusal_.isEmpty()) {
    tip = refusal_;
    tint = RefusalColor();
  } else if (!note_.isEmpty() && !EnteredByUser()) {
    tip = note_;
    tint = NoteColor();
  }
  if (toolTip() != tip) setToolTip(tip);
  // Tinted where the text stands; the platform's colour where nothing is marked.
  const QPalette plain = QApplication::palette(this);
  QPalette p = palette();
  bool changed = false;
  for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QColor want = tint.isValid() ? tint : plain.color(g, QPalette::Base);
    // Colours already set are skipped, and setPalette runs only on a real change.
    if (p.color(g, QPalette::Base) == want) continue;
    p.setColor(g, QPalette::Base, want);
    changed = true;
  }
  if (changed) setPalette(p);
}

FormLayout::FormLayout(QWidget* form, int columns) : form_(form), columns_(columns) {
  // The stretch below the grid keeps the rows at the top. This vertical layout is the form's
  // layout, and MenuBar relies on that.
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
  // With 4 columns, a control of span 2 at column 3 starts a new row.
  if (col_ + span > columns_) NewRow();
  grid_->addWidget(w, row_, col_, 1, span);
  col_ += span;
}

void FormLayout::NewRow() {
  // A row is only ended when it holds something, so two NewRow calls in a row advance one row.
  if (col_ > 0) ++row_;
  col_ = 0;
}

void FormLayout::SetText(QWidget* w, const QString& text) {
  // A null text, the default, leaves the control's text alone, while an empty non-null text clears
  // it.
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
  // The menu's own action gets the same name with "Action" added.
  m->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
  return m;
}

QColor InfoBackgroundColor() { return QApplication::palette().color(QPalette::ToolTipBase); }
QColor ButtonFaceColor() { return QApplication::palette().color(QPalette::Button); }

void SetCheckedByBits(std::span<QCheckBox* const, 16> boxes, std::uint16_t word) {
  // Box 0 is the lowest bit: word 0x0005 ticks boxes 0 and 2 and clears the others.
  for (std::size_t n = 0; n < boxes.size(); ++n)
    if (QCheckBox* box = boxes[n]) box->setChecked(((word >> n) & 1U) != 0);
}

}  // namespace kavex
