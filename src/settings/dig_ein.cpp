/*
 * Edits the digital inputs block of the parameter image. Ten rows each tie an input list and a
 * level list to one word of the block; the last four are the curve-selection rows. FormActivate
 * rebuilds the layout for the converter type and fills every row except the pulse-inhibit row from
 * the input words and the low-active mask. It records each fill in filled_ and accepted_.
 * InputChange keeps each input on at most one row. After a caution prompt, Button1Click writes
 * back only the rows the user changed, then the low-active mask.
 */
#include "settings/dig_ein.h"

#include "common/paramimage.h"
#include "common/typecodes.h"
#include "link/converterlink.h"
#include "platform/msgbox.h"
#include "services/messages.h"
#include "services/services.h"
#include "settings/io_fields.h"

TDig_eing* Dig_eing = nullptr;

namespace {

// Items 3..9 of the input lists that the types without spindle inputs and
// with three digital inputs do not have.
constexpr int kFirstMissingItem = 3;
constexpr int kLastMissingItem = 9;

// The form has two sizes: the full one with the curve rows, and the small one for types with fewer
// digital inputs, where the buttons move up from 504 to 328.
constexpr int kHeightFull = 643;
constexpr int kHeightSmall = 400;
constexpr int kButtonTopFull = 504;
constexpr int kButtonTopSmall = 328;

}  // namespace

TDig_eing::TDig_eing() : SettingsForm(QStringLiteral("Dig_eing")) {
  KeyPreview = true;
  resize(480, kHeightFull);
  const QStringList inputs = kavex::io::DigInputItems(0);
  const QStringList levels = kavex::io::DigLevelItems(0);

  Label1 = Put<QLabel>("Label1", this, 16, 16, 230, 20);
  // Label7 and Label8 share one place; after FormActivate at most one of them is visible.
  Label7 = Put<QLabel>("Label7", this, 250, 16, 60, 20, QStringLiteral("On"));
  Label7->setStyleSheet(QStringLiteral("color: red;"));
  Label8 = Put<QLabel>("Label8", this, 250, 16, 60, 20, QStringLiteral("Off"));
  Label8->setStyleSheet(QStringLiteral("color: blue;"));
  Label10 = Put<QLabel>("Label10", this, 16, 40, 230, 20);
  Label2 = Put<QLabel>("Label2", this, 250, 40, 40, 20, QStringLiteral("1"));
  Label3 = Put<QLabel>("Label3", this, 16, 72, 150, 20);
  Label4 = Put<QLabel>("Label4", this, 180, 72, 150, 20);
  Label5 = Put<QLabel>("Label5", this, 340, 72, 100, 20);

  struct RowDef {
    const char* label;
    const char* input;
    const char* level;
    int word;
    int top;
  };
  // Rows 0..5 map to words 4..9 and the four curve rows to words 0..3, so screen order differs
  // from block order. row.Word is the index that DigInWord and the low-active bit take.
  const RowDef defs[10] = {
      {"Label13", "ComboBox1", "ComboBox11", 4, 100},   {"Label15", "ComboBox2", "ComboBox12", 5, 136},
      {"Label16", "ComboBox3", "ComboBox13", 6, 172},   {"Label17", "ComboBox4", "ComboBox14", 7, 208},
      {"Label18", "ComboBox5", "ComboBox15", 8, 244},   {"Label6", "ComboBox6", "ComboBox16", 9, 280},
      {"Label19", "ComboBoxS1", "ComboBoxS11", 0, 330}, {"Label14", "ComboBoxS2", "ComboBoxS12", 1, 366},
      {"Label20", "ComboBoxS3", "ComboBoxS13", 2, 402}, {"Label21", "ComboBoxS4", "ComboBoxS14", 3, 438},
  };
  for (int r = 0; r < 10; ++r) {
    const RowDef& s = defs[r];
    auto& row = rows_[static_cast<std::size_t>(r)];
    row.Label = Put<QLabel>(s.label, this, 16, s.top + 2, 160, 20);
    row.Input = PutList(s.input, this, 180, s.top, 150, inputs);
    row.Level = PutList(s.level, this, 340, s.top, 110, levels);
    row.Word = s.word;
  }
  Label13 = rows_[0].Label, ComboBox1 = rows_[0].Input, ComboBox11 = rows_[0].Level;
  Label15 = rows_[1].Label, ComboBox2 = rows_[1].Input, ComboBox12 = rows_[1].Level;
  Label16 = rows_[2].Label, ComboBox3 = rows_[2].Input, ComboBox13 = rows_[2].Level;
  Label17 = rows_[3].Label, ComboBox4 = rows_[3].Input, ComboBox14 = rows_[3].Level;
  Label18 = rows_[4].Label, ComboBox5 = rows_[4].Input, ComboBox15 = rows_[4].Level;
  Label6 = rows_[5].Label, ComboBox6 = rows_[5].Input, ComboBox16 = rows_[5].Level;
  Label19 = rows_[6].Label, ComboBoxS1 = rows_[6].Input, ComboBoxS11 = rows_[6].Level;
  Label14 = rows_[7].Label, ComboBoxS2 = rows_[7].Input, ComboBoxS12 = rows_[7].Level;
  Label20 = rows_[8].Label, ComboBoxS3 = rows_[8].Input, ComboBoxS13 = rows_[8].Level;
  Label21 = rows_[9].Label, ComboBoxS4 = rows_[9].Input, ComboBoxS14 = rows_[9].Level;

  // The pulse-inhibit row only shows what the converter does; it is never edited.
  ComboBox6->setEnabled(false);
  ComboBox16->setEnabled(false);

  Button1 = Put<QPushButton>("Button1", this, 256, kButtonTopFull, 80, 28, QStringLiteral("OK"));
  Passoverbtn2 = Put<kavex::TPanel>("Passoverbtn2", this, 352, kButtonTopFull, 80, 28, QStringLiteral("ESC"));
  connect(Button1, &QPushButton::clicked, this, &TDig_eing::Button1Click);
  connect(Passoverbtn2, &QPushButton::clicked, this, &TDig_eing::Passoverbtn2Click);

  using Slot = void (TDig_eing::*)();
  // The sixth row (ComboBox6) gets no slots: it is disabled and never passes through InputChange.
  const Slot change[10] = {&TDig_eing::ComboBox1Change,  &TDig_eing::ComboBox2Change,  &TDig_eing::ComboBox3Change,
                           &TDig_eing::ComboBox4Change,  &TDig_eing::ComboBox5Change,  nullptr,
                           &TDig_eing::ComboBoxS1Change, &TDig_eing::ComboBoxS2Change, &TDig_eing::ComboBoxS3Change,
                           &TDig_eing::ComboBoxS4Change};
  const Slot dropDown[10] = {&TDig_eing::ComboBox1DropDown,  &TDig_eing::ComboBox2DropDown,
                             &TDig_eing::ComboBox3DropDown,  &TDig_eing::ComboBox4DropDown,
                             &TDig_eing::ComboBox5DropDown,  nullptr,
                             &TDig_eing::ComboBoxS1DropDown, &TDig_eing::ComboBoxS2DropDown,
                             &TDig_eing::ComboBoxS3DropDown, &TDig_eing::ComboBoxS4DropDown};
  for (int r = 0; r < 10; ++r) {
    if (!change[r]) continue;
    // activated fires only on a user pick, so selections set in code do not run the duplicate
    // check.
    connect(rows_[static_cast<std::size_t>(r)].Input, &QComboBox::activated, this, change[r]);
    connect(rows_[static_cast<std::size_t>(r)].Input, &kavex::TDropDownList::DropDown, this, dropDown[r]);
  }

  // Creation layout: the pulse-inhibit row hidden with nothing selected.
  Label6->hide();
  ComboBox6->hide();
  ComboBox16->hide();
  // Index -1 leaves the row empty, so InputChange does not count any input as taken by this row.
  ComboBox6->setCurrentIndex(-1);
  ComboBox16->setCurrentIndex(-1);
  ApplyLanguage(kavex::services::Language());
}

void TDig_eing::ApplyLanguage(int language) {
  ApplyTexts(kavex::io::DigEingTexts(), language);
  const QStringList inputs = kavex::io::DigInputItems(language);
  const QStringList levels = kavex::io::DigLevelItems(language);
  for (const Row& row : rows_) {
    ReplaceItems(row.Input, inputs);
    ReplaceItems(row.Level, levels);
  }
}

// Rows 6..9 are the curve rows, ComboBoxS1..S4.
void TDig_eing::SetCurveRowsVisible(bool visible) {
  for (int r = 6; r < 10; ++r) {
    const Row& row = rows_[static_cast<std::size_t>(r)];
    row.Label->setVisible(visible);
    row.Input->setVisible(visible);
    row.Level->setVisible(visible);
  }
}

void TDig_eing::FormActivate() {
  // Every activation starts from the creation layout in the current language,
  // so nothing of an earlier type carries over.
  ApplyLanguage(kavex::services::Language());
  resize(width(), kHeightFull);
  Button1->move(256, kButtonTopFull);
  Passoverbtn2->move(352, kButtonTopFull);
  Label1->show();
  Label7->show();
  Label8->show();
  SetCurveRowsVisible(true);
  Label6->hide();
  ComboBox6->hide();
  ComboBox16->hide();
  ComboBox6->setCurrentIndex(-1);
  ComboBox16->setCurrentIndex(-1);

  const QString type = kavex::Link().TypeCode();
  // Types with fewer digital inputs lose the curve rows and the On/Off marks, and items 3..9 of
  // the first rows become "-".
  if (kavex::types::TypeOf(type).fewerDigitalInputs) {
    resize(width(), kHeightSmall);
    Button1->move(256, kButtonTopSmall);
    Passoverbtn2->move(352, kButtonTopSmall);
    Label7->hide();
    Label8->hide();
    SetCurveRowsVisible(false);
    // The dashes go to rows up to and including the pulse-inhibit row, while the curve rows are
    // hidden instead. The items are only renamed, so each index keeps its code.
    for (int r = 0; r <= kPulseInhibitRow; ++r)
      for (int i = kFirstMissingItem; i <= kLastMissingItem; ++i)
        rows_[static_cast<std::size_t>(r)].Input->setItemText(i, QStringLiteral("-"));
  } else if (kavex::types::TypeOf(type).pulseInhibitInput) {
    Label6->show();
    ComboBox6->show();
    ComboBox16->show();
    ComboBox6->setCurrentIndex(1);   // digital input 2
    ComboBox16->setCurrentIndex(1);  // low active
  }

  const auto& block = ParamImage.General.DigitalInputs;
  for (int r = 0; r < 10; ++r) {
    if (r == kPulseInhibitRow) continue;
    const Row& row = rows_[static_cast<std::size_t>(r)];
    // The word and the low-active bit are looked up by the row's word index, not by the row
    // number.
    const std::uint16_t word = kavex::io::DigInWord(block, row.Word);
    const bool low = kavex::io::DigInLowActiveBit(block.DigInLowActive, row.Word);
    const int index = kavex::io::DigInputIndex(word, low);
    row.Input->setCurrentIndex(index);
    row.Level->setCurrentIndex(low ? 1 : 0);
    // The level list is editable only below "always activated"; from there on the choice fixes the
    // level.
    row.Level->setEnabled(index < kavex::io::kInputAlwaysActive);
    accepted_[static_cast<std::size_t>(r)] = index;
    // The snapshot holds the word and bit as read, so OK can keep them when the row is left as
    // shown.
    filled_[static_cast<std::size_t>(r)] = Filled{index, low ? 1 : 0, word, low};
  }

  // Label7 ("On") marks curve selection by the inputs. Otherwise Label8 ("Off") shows, and Label2
  // shows the current curve number.
  if (kavex::services::CurveByInputs()) {
    Label7->show();
    Label8->hide();
  } else {
    Label8->show();
    Label7->hide();
    Label2->setText(QString::number(kavex::services::CurrentCurve()));
  }
  // This runs last, so it overrides the curve marks set above.
  if (kavex::types::TypeOf(type).hidesCurveSelection) {
    Label1->hide();
    Label7->hide();
    Label8->hide();
  }
}

void TDig_eing::InputDropDown(int row) {
  DigInPrevIndex[static_cast<std::size_t>(row)] = rows_[static_cast<std::size_t>(row)].Input->currentIndex();
}

void TDig_eing::InputChange(int r) {
  const Row& row = rows_[static_cast<std::size_t>(r)];
  const int index = row.Input->currentIndex();
  // The fixed choices skip the duplicate check, so any number of rows may be always active or
  // always inactive. Their level is set to match, 0 for active and 1 for inactive, and locked.
  if (index == kavex::io::kInputAlwaysActive || index == kavex::io::kInputAlwaysInactive) {
    row.Level->setCurrentIndex(index == kavex::io::kInputAlwaysActive ? 0 : 1);
    row.Level->setEnabled(false);
    accepted_[static_cast<std::size_t>(r)] = index;
    return;
  }
  // Each input drives at most one function; hidden and disabled rows hold theirs too.
  bool used = false;
  for (int other = 0; other < 10; ++other)
    if (other != r && rows_[static_cast<std::size_t>(other)].Input->currentIndex() == index) used = true;
  // A taken input reverts the row to its last accepted index, and the level enable then follows
  // whichever index the row ends on.
  if (used) row.Input->setCurrentIndex(accepted_[static_cast<std::size_t>(r)]);
  else accepted_[static_cast<std::size_t>(r)] = index;
  row.Level->setEnabled(row.Input->currentIndex() < kavex::io::kInputAlwaysActive);
}

void TDig_eing::Button1Click() {
  if (!StartOk()) return;
  TMessageCatalogue& m = kavex::services::Msg();
  // Any answer but OK leaves the block untouched and the dialog open.
  if (m.ShowMsg(m.MsgStartSignalCaution, m.MsgCaptionAttention, kavex::MB_OKCANCEL_EXCL) != kavex::IDOK) return;

  auto& block = ParamImage.General.DigitalInputs;
  // This collects the low-active bit to write per word. Rows left as shown pass on their read bit,
  // so the mask is rebuilt from every row.
  std::array<bool, 9> low{};
  for (int r = 0; r < 10; ++r) {
    if (r == kPulseInhibitRow) continue;
    const Row& row = rows_[static_cast<std::size_t>(r)];
    const Filled& filled = filled_[static_cast<std::size_t>(r)];
    const auto w = static_cast<std::size_t>(row.Word);
    const int index = row.Input->currentIndex();
    const int level = row.Level->currentIndex();
    // A row left as shown keeps its word and bit as read: "always
    // deactivated" read as 0x8000 with a clear mask bit is not turned into
    // 0, which means "always activated".
    if (index < 0 || (index == filled.Index && level == filled.Level)) {
      low[w] = filled.Low;
      continue;
    }
    // "Always activated" never gets the low bit, whatever the level list shows. Any other index
    // takes the bit from level 1, and DigInputWord builds the word from index and bit.
    low[w] = level == 1 && index != kavex::io::kInputAlwaysActive;
    kavex::io::DigInWord(block, row.Word) = kavex::io::DigInputWord(index, low[w]);
  }
  // The collected bits are merged into the mask held in the block.
  block.DigInLowActive = kavex::io::DigInLowActiveMask(block.DigInLowActive, low);
  // The image is marked modified only after the words and the mask are written.
  kavex::services::MarkModified();
  Close();
}
