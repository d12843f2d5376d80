/*
 * Implements the widgets and row logic that the data logger and log viewer forms share. A subclass
 * builds its layout with BuildRows, BuildBits and SetupScope, which create the controls held in
 * the public arrays and the scope. Fillvariablen then copies the variable-set record into the row
 * edits, ParseRows reads the edits back into the record and addresses, and ShowWord updates one
 * row's read-outs for each sampled word. Painted colours and the factor's error state live in
 * dynamic properties on the widgets, so style sheets are reset only on change.
 */
#include "monitor/datalogform.h"

#include <QGridLayout>
#include <QGroupBox>

#include "monitor/statuswords.h"
#include "monitor/variableseteditor.h"

namespace kavex {

namespace {
// These are object-name numbers: channel k's box is CheckBox<kChannelBoxNumbers[k]>, beside the
// status numbers 1..16 and the error numbers 21..36.
const int kChannelBoxNumbers[TSLScope::kChannels] = {17, 18, 19, 20, 37, 38};
}

DataLogForm::DataLogForm(const QString& name) : KavexForm(name) {}

QColor DataLogForm::TraceColor(int channel) {
  static const QColor colors[TSLScope::kChannels] = {QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(0, 0, 255),
                                                     QColor(255, 255, 0), QColor(0, 255, 255), QColor(128, 0, 128)};
  // The channel is not range-checked; it must be 0..kChannels-1.
  return colors[channel];
}

// An edit never painted has no color property and yields an invalid QColor, which equals no valid
// colour, so the first PaintName always applies.
QColor DataLogForm::NameColor(const Row& row) { return row.name->property("color").value<QColor>(); }

void DataLogForm::PaintName(int row, const QColor& color) {
  QLineEdit* e = Rows[std::size_t(row)].name;
  if (NameColor(Rows[std::size_t(row)]) == color) return;  // style sheets are costly; only changes
  e->setStyleSheet(QStringLiteral("background-color: %1;").arg(color.name()));
  e->setProperty("color", color);
}

void DataLogForm::BuildRows(FormLayout& f, const QStringList& headings) {
  // The rows in a table of their own, its columns as wide as what they hold.
  auto* table = new QWidget(this);
  table->setObjectName(QStringLiteral("PanelRows"));
  auto* grid = new QGridLayout(table);
  grid->setContentsMargins(0, 0, 0, 0);
  int col = 0;
  // The headings fill row 0 from column 0 in the order given, and the variable rows follow from
  // row 1.
  for (const QString& h : headings) {
    auto* l = new QLabel(h, table);
    l->setObjectName(QStringLiteral("LabelHead%1").arg(col + 1));
    grid->addWidget(l, 0, col++);
  }
  for (int i = 0; i < varset::kRows; ++i) {
    Row& r = Rows[std::size_t(i)];
    const int n = i + 1;
    auto edit = [&](const QString& name, int maxLen) {
      auto* e = new QLineEdit(table);
      e->setObjectName(name);
      // A maxLen of 0 leaves the name edit unlimited; page and address take 2 characters, factor
      // and unit 12.
      if (maxLen > 0) e->setMaxLength(maxLen);
      return e;
    };
    auto cell = [&](const QString& name) {
      auto* b = new TPanel(table);
      b->setObjectName(name);
      // With no focus on the read-out panels, tabbing moves between the edits only.
      b->setFocusPolicy(Qt::NoFocus);
      return b;
    };
    r.name = edit(QStringLiteral("E%1_1").arg(n), 0);
    r.page = edit(QStringLiteral("E%1_2").arg(n), 2);
    r.adr = edit(QStringLiteral("E%1_3").arg(n), 2);
    r.hex = cell(QStringLiteral("B%1_1").arg(n));
    r.dec = cell(QStringLiteral("B%1_2").arg(n));
    r.factor = edit(QStringLiteral("E%1_4").arg(n), 12);
    r.value = cell(QStringLiteral("B%1_4").arg(n));
    r.unit = edit(QStringLiteral("E%1_5").arg(n), 12);
    varset::PlaceRow(grid, n, {r.name, r.page, r.adr, r.factor, r.unit}, r.hex, r.dec, r.value);
  }
  varset::StretchRowColumns(grid);
  f.Place(table, 8);
  f.NewRow();
}

void DataLogForm::BuildBits(FormLayout& f, QChar channelPrefix) {
  auto* box = new QGroupBox(this);
  box->setObjectName(QStringLiteral("PanelBits"));
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(QStringLiteral("Status"), box), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Error"), box), 0, 1);
  for (int n = 0; n < status::kBits; ++n) {
    const std::size_t k = std::size_t(n);
    StatusBoxes[k] = new QCheckBox(box);
    StatusBoxes[k]->setObjectName(QStringLiteral("CheckBox%1").arg(n + 1));
    ErrorBoxes[k] = new QCheckBox(box);
    // Error boxes are numbered from 21, so error bit n is CheckBox n+21.
    ErrorBoxes[k]->setObjectName(QStringLiteral("CheckBox%1").arg(n + 21));
    grid->addWidget(StatusBoxes[k], n + 1, 0);
    grid->addWidget(ErrorBoxes[k], n + 1, 1);
  }
  // The captions are set only after the loop, since the helpers take the filled arrays whole.
  kavex::monitor::SetStatusCaptions(StatusBoxes, status::CaptionSet::D, 1);
  kavex::monitor::SetErrorCaptions(ErrorBoxes, status::CaptionSet::D, 1);
  f.Place(box, 4);
  f.NewRow();
  for (int k = 0; k < TSLScope::kChannels; ++k) {
    auto* c = new TCheckBox(this);
    c->setObjectName(QStringLiteral("CheckBox%1").arg(kChannelBoxNumbers[k]));
    c->setText(QString(channelPrefix) + QString::number(k));
    // Each channel box starts checked and in its trace colour, so boxes and scope channels match
    // by index.
    c->setChecked(true);
    c->SetColor(TraceColor(k));
    ChannelBoxes[std::size_t(k)] = c;
    f.Place(c);
  }
  f.NewRow();
}

void DataLogForm::SetupScope(const QString& title) {
  SLScope1 = new TSLScope(this);
  SLScope1->setObjectName(QStringLiteral("SLScope1"));
  for (int k = 0; k < TSLScope::kChannels; ++k)
    SLScope1->SetChannel(k, QStringLiteral("Channel%1").arg(k), TraceColor(k));
  SLScope1->SetAxisLabels(QStringLiteral("Time (sec)"), QStringLiteral("Y Axis"));
  SLScope1->SetTitle(title);
}

void DataLogForm::Fillvariablen() { varset::FillEdits(varset::EditsOf(Rows), VariableSet); }

void DataLogForm::ParseRows() {
  const varset::SetTexts texts = varset::EditTexts(varset::EditsOf(Rows));
  varset::StoreTexts(VariableSet, texts);
  VariableAddresses = varset::ParseAddresses(texts);
  // Page 0 marks an unused row. Only those rows are greyed here; the others keep whatever colour
  // they had.
  for (int i = 0; i < varset::kRows; ++i)
    if (VariableAddresses[std::size_t(i)].Page == 0) PaintName(i, kavex::monitor::Grey());
}

varset::RowReadout DataLogForm::ShowWord(int row, std::uint16_t word) {
  const Row& r = Rows[std::size_t(row)];
  const varset::RowReadout out = varset::Readout(word, r.factor->text(), varset::SourceOf(r.factor));
  r.hex->setText(out.hex);
  r.dec->setText(out.dec);
  r.value->setText(out.value);
  const bool marked = r.factor->property("bad").toBool();
  // The bad property records whether red is shown. It equals factorOk only when the shown state is
  // out of date, for example a red factor that now parses, so the style sheet changes only then.
  if (marked == out.factorOk) {
    r.factor->setStyleSheet(out.factorOk ? QString()
                                         : QStringLiteral("background-color: %1;").arg(kavex::monitor::Red().name()));
    r.factor->setProperty("bad", !out.factorOk);
  }
  return out;
}

}  // namespace kavex
