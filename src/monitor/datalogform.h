#pragma once
// What the data logger and the log viewer share: the eight variable rows
// with their read-outs, the status and error bits (fixed English captions),
// the six channel boxes in the colours of their traces, and the scope.
#include <QCheckBox>
#include <QLineEdit>
#include <array>
#include <cstdint>

#include "monitor/variableset.h"
#include "monitor/variableseteditor.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/slscope.h"

namespace kavex {

class DataLogForm : public KavexForm {
  Q_OBJECT
 public:
  using Row = varset::RowControls<TPanel>;
  std::array<Row, varset::kRows> Rows{};
  std::array<QCheckBox*, 16> StatusBoxes{};  // CheckBox1..16
  std::array<QCheckBox*, 16> ErrorBoxes{};   // CheckBox21..36
  // CheckBox17, 18, 19, 20, 37, 38: channels 0..5.
  std::array<TCheckBox*, TSLScope::kChannels> ChannelBoxes{};
  TSLScope* SLScope1 = nullptr;

  varset::TVariableSetRecord VariableSet{};
  varset::VariableAddresses VariableAddresses{};

  // The colours of the six traces: red, lime, blue, yellow, aqua, purple.
  static QColor TraceColor(int channel);
  static QColor NameColor(const Row& row);

  // Record to edits.
  void Fillvariablen();

 protected:
  explicit DataLogForm(const QString& name);
  // Builds the rows (headings given), the bit columns and the channel boxes
  // ("C0".. or "D0"..).
  void BuildRows(FormLayout& f, const QStringList& headings);
  void BuildBits(FormLayout& f, QChar channelPrefix);
  void SetupScope(const QString& title);
  // Edits to record and addresses; grey names for unused rows.
  void ParseRows();
  // Shows a word on a row: hex, decimal, scaled value (empty and the factor
  // edit red when the factor is no number). Returns what it showed.
  varset::RowReadout ShowWord(int row, std::uint16_t word);
  void PaintName(int row, const QColor& color);
};

}  // namespace kavex
