/*
 * Builds the analog-outputs dialog in code and moves values between it and
 * ParamImage.General.AnalogOutputs. The constructor lays out nine signal rows; the first
 * kAnOutSignals rows also get a scaling list. Each output gets one column of radio buttons,
 * collected in a QButtonGroup whose ids are the row numbers. FormActivate hides the outputs the
 * connected type lacks, checks each output's stored row and remembers it in shown_. Button1Click
 * writes back only the rows the user changed, then the scalings, and closes. Named pointers such
 * as Label3 or ComboBox2 are aliases of the array entries.
 */
#include "settings/an_aus.h"

#include "common/paramimage.h"
#include "common/typecodes.h"
#include "link/converterlink.h"
#include "services/services.h"
#include "settings/io_fields.h"

TAn_ausg* An_ausg = nullptr;

namespace {
// One row for each signal code 0..8; each row is 36 pixels high, starting at y=72.
constexpr int kRows = 9;
}  // namespace

TAn_ausg::TAn_ausg() : SettingsForm(QStringLiteral("An_ausg")) {
  KeyPreview = true;
  resize(600, 470);
  Labels[1] = Put<QLabel>("Label1", this, 16, 40, 330, 20);
  Labels[11] = Put<QLabel>("Label11", this, 380, 8, 200, 20);
  const char* outputHeads[4] = {"   1  ", "2", "3", "4"};
  for (int o = 0; o < kavex::io::kAnOutCount; ++o) {
    const QByteArray name = "Label" + QByteArray::number(12 + o);
    // The output heads go into Labels[12..15], each 50 pixels right of the one before, so index 2
    // sits at x=480.
    Labels[static_cast<std::size_t>(12 + o)] =
        Put<QLabel>(name.constData(), this, 380 + 50 * o, 40, 40, 20, QString::fromLatin1(outputHeads[o]));
  }
  for (int r = 0; r < kRows; ++r) {
    const int top = 72 + 36 * r;
    const QByteArray label = "Label" + QByteArray::number(2 + r);
    Labels[static_cast<std::size_t>(2 + r)] = Put<QLabel>(label.constData(), this, 16, top + 2, 150, 20);
    // Only the first kAnOutSignals rows get a scaling list; the rows after them have a label
    // alone.
    if (r < kavex::io::kAnOutSignals) {
      const QByteArray list = "ComboBox" + QByteArray::number(1 + r);
      Scales[static_cast<std::size_t>(r)] =
          PutList(list.constData(), this, 170, top, 180, kavex::io::AnOutScaleItems(r, 0));
      // Index -1 leaves the list without a selection until FormActivate shows the stored scaling.
      Scales[static_cast<std::size_t>(r)]->setCurrentIndex(-1);
    }
  }
  // The placeholder appears while this list has no selection.
  Scales[7]->setPlaceholderText(QStringLiteral("1 V = 50V"));
  for (int o = 0; o < kavex::io::kAnOutCount; ++o) {
    const auto oi = static_cast<std::size_t>(o);
    const QByteArray panel = "Panel" + QByteArray::number(1 + o);
    // Each column panel spans all nine rows (36 × 9 = 324 pixels) and starts 4 pixels left of its
    // head label.
    Panels[oi] = Put<QWidget>(panel.constData(), this, 376 + 50 * o, 66, 40, 36 * kRows);
    groups_[oi] = new QButtonGroup(this);
    for (int r = 0; r < kRows; ++r) {
      const QByteArray name = "An_aus" + QByteArray::number(1 + o) + "_" + QByteArray::number(1 + r);
      auto* b = Put<QRadioButton>(name.constData(), Panels[oi], 10, 8 + 36 * r, 20, 20);
      // The button's id is its row, so checkedId in Button1Click returns the row that is written
      // back as the signal word.
      groups_[oi]->addButton(b, r);
      Outputs[oi][static_cast<std::size_t>(r)] = b;
    }
  }
  // Output 4 shows its signal but cannot be changed here.
  for (QRadioButton* b : Outputs[3]) b->setEnabled(false);

  Button1 = Put<QPushButton>("Button1", this, 200, 410, 80, 28, QStringLiteral("OK"));
  Passoverbtn2 = Put<kavex::TPanel>("Passoverbtn2", this, 300, 410, 80, 28, QStringLiteral("ESC"));
  connect(Button1, &QPushButton::clicked, this, &TAn_ausg::Button1Click);
  connect(Passoverbtn2, &QPushButton::clicked, this, &TAn_ausg::Passoverbtn2Click);

  Label1 = Labels[1], Label2 = Labels[2], Label3 = Labels[3], Label4 = Labels[4], Label5 = Labels[5];
  Label6 = Labels[6], Label7 = Labels[7], Label8 = Labels[8], Label9 = Labels[9], Label10 = Labels[10];
  Label11 = Labels[11], Label12 = Labels[12], Label13 = Labels[13], Label14 = Labels[14], Label15 = Labels[15];
  ComboBox1 = Scales[0], ComboBox2 = Scales[1], ComboBox3 = Scales[2], ComboBox4 = Scales[3];
  ComboBox5 = Scales[4], ComboBox6 = Scales[5], ComboBox7 = Scales[6], ComboBox8 = Scales[7];
  Panel1 = Panels[0], Panel2 = Panels[1], Panel3 = Panels[2], Panel4 = Panels[3];
  ApplyLanguage(kavex::services::Language());
}

void TAn_ausg::ApplyLanguage(int language) {
  ApplyTexts(kavex::io::AnAusgTexts(), language);
  for (int r = 0; r < kavex::io::kAnOutSignals; ++r)
    ReplaceItems(Scales[static_cast<std::size_t>(r)], kavex::io::AnOutScaleItems(r, language));
}

void TAn_ausg::SetOutputVisible(int output, bool visible) {
  const auto o = static_cast<std::size_t>(output);
  Panels[o]->setVisible(visible);
  for (QRadioButton* b : Outputs[o]) b->setVisible(visible);
  Labels[static_cast<std::size_t>(12 + output)]->setVisible(visible);
}

void TAn_ausg::FormActivate() {
  ApplyLanguage(kavex::services::Language());
  // Every output from index 1 is made visible again first, because an earlier activation for
  // another type may have hidden it. Output 0 is never hidden here.
  for (int o = 1; o < kavex::io::kAnOutCount; ++o) SetOutputVisible(o, true);
  Label11->show();
  const QString type = kavex::Link().TypeCode();
  int outputs = kavex::io::kAnOutCount;
  // A type whose analogOutputs is 0 keeps all kAnOutCount outputs. A type with 2 hides the outputs
  // at indices 2 and 3.
  if (const int known = kavex::types::TypeOf(type).analogOutputs) outputs = known;
  for (int o = outputs; o < kavex::io::kAnOutCount; ++o) SetOutputVisible(o, false);

  const auto& block = ParamImage.General.AnalogOutputs;
  for (int o = 0; o < kavex::io::kAnOutCount; ++o) {
    const int row = kavex::io::AnOutSignalRow(block.AnOutSignal[o]);
    Outputs[static_cast<std::size_t>(o)][static_cast<std::size_t>(row)]->setChecked(true);
    // Remembering the checked row lets Button1Click tell a changed output from one left alone.
    shown_[static_cast<std::size_t>(o)] = row;
  }
  // A scaling the list does not hold shows no selection and is stored back unchanged.
  for (int s = 0; s < kavex::io::kAnOutSignals; ++s)
    ShowScale(Scales[static_cast<std::size_t>(s)], block.AnOutScale[s]);
}

void TAn_ausg::Button1Click() {
  if (!StartOk()) return;
  auto& block = ParamImage.General.AnalogOutputs;
  for (int o = 0; o < kavex::io::kAnOutCount; ++o) {
    // checkedId is -1 when no button of the output is checked; that case, like an unchanged row,
    // leaves the word as it was.
    const int row = groups_[static_cast<std::size_t>(o)]->checkedId();
    if (row >= 0 && row != shown_[static_cast<std::size_t>(o)]) block.AnOutSignal[o] = static_cast<std::uint16_t>(row);
  }
  // Each scaling is stored after all the signals, through StoreScale.
  for (int s = 0; s < kavex::io::kAnOutSignals; ++s)
    StoreScale(Scales[static_cast<std::size_t>(s)], block.AnOutScale[s]);
  Close();
}
