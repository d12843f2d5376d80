/*
 * Builds the delays dialog: four spin edits, each bound to one delay word of
 * ParamImage.General.Delays. DelayWordOf maps the edit index 0..3 to its word, in the same order
 * as SpinEdit1..4. FormActivate shows each word through ShowStoredWord, so a word with a remainder
 * or outside 1..20 s is marked rather than silently altered. Button1Click writes back, through
 * StoreEnteredWord, only the values the user entered, then closes. Both paths read the image when
 * they run, so the dialog holds no copy of the delays.
 */
#include "settings/verzoeg1.h"

#include "common/paramimage.h"
#include "services/services.h"
#include "settings/io_fields.h"
#include "settings/valueentry.h"

// Null until an instance is assigned to it.
TVerzoeg* Verzoeg = nullptr;

namespace {
// The delay word of spin edit 1..4 (index 0..3).
std::uint16_t& DelayWordOf(TDelaysBlock& b, int i) {
  // Index 3 and any other index fall to the RS232 delay.
  switch (i) {
    case 0: return b.DelayOverload;
    case 1: return b.DelayOvertempConv;
    case 2: return b.DelayOvertempSpindle;
    default: return b.DelayRs232;
  }
}
}  // namespace

TVerzoeg::TVerzoeg() : SettingsForm(QStringLiteral("Verzoeg")) {
  KeyPreview = true;
  resize(520, 240);
  std::array<QLabel*, 12> labels{};
  std::array<kavex::TSpinEdit*, 4> spins{};
  for (int i = 0; i < 4; ++i) {
    // Rows are 36 px apart from y = 20, so the fourth row starts at 128.
    const int top = 20 + 36 * i;
    const auto n = [](int k) { return ("Label" + QByteArray::number(k)); };
    // labels[0..3] are the captions, [4..7] the "sec" units and [8..11] the range hints; object
    // names run Label1..Label12 in the same order.
    labels[static_cast<std::size_t>(i)] = Put<QLabel>(n(1 + i).constData(), this, 16, top + 2, 260, 20);
    spins[static_cast<std::size_t>(i)] =
        Put<kavex::TSpinEdit>(("SpinEdit" + QByteArray::number(1 + i)).constData(), this, 280, top, 60, 24);
    spins[static_cast<std::size_t>(i)]->setRange(kavex::io::kDelayMinSeconds, kavex::io::kDelayMaxSeconds);
    // This is only a starting value; FormActivate replaces it with the stored word.
    spins[static_cast<std::size_t>(i)]->setValue(1);
    labels[static_cast<std::size_t>(4 + i)] =
        Put<QLabel>(n(5 + i).constData(), this, 348, top + 2, 40, 20, QStringLiteral("sec"));
    labels[static_cast<std::size_t>(8 + i)] =
        Put<QLabel>(n(9 + i).constData(), this, 400, top + 2, 80, 20, QStringLiteral("1-20sec"));
  }
  // The loop's locals are copied into the named members the rest of the form uses.
  Label1 = labels[0], Label2 = labels[1], Label3 = labels[2], Label4 = labels[3];
  Label5 = labels[4], Label6 = labels[5], Label7 = labels[6], Label8 = labels[7];
  Label9 = labels[8], Label10 = labels[9], Label11 = labels[10], Label12 = labels[11];
  SpinEdit1 = spins[0], SpinEdit2 = spins[1], SpinEdit3 = spins[2], SpinEdit4 = spins[3];

  Button1 = Put<QPushButton>("Button1", this, 160, 180, 80, 28, QStringLiteral("OK"));
  Passoverbtn2 = Put<kavex::TPanel>("Passoverbtn2", this, 260, 180, 80, 28, QStringLiteral("ESC"));
  connect(Button1, &QPushButton::clicked, this, &TVerzoeg::Button1Click);
  connect(Passoverbtn2, &QPushButton::clicked, this, &TVerzoeg::Passoverbtn2Click);
  // Texts are applied at construction and again on every activation, so a language changed between
  // showings takes effect.
  ApplyLanguage(kavex::services::Language());
}

void TVerzoeg::ApplyLanguage(int language) { ApplyTexts(kavex::io::VerzoegTexts(), language); }

void TVerzoeg::FormActivate() {
  ApplyLanguage(kavex::services::Language());
  // A reference, not a copy: the words shown are the image's current ones.
  auto& block = ParamImage.General.Delays;
  const std::array<kavex::TSpinEdit*, 4> spins = {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4};
  // Whole seconds within 1..20; a delay of another word is marked.
  for (int i = 0; i < 4; ++i)
    kavex::settings::ShowStoredWord(*spins[static_cast<std::size_t>(i)], DelayWordOf(block, i), kavex::io::kDelayScale,
                                    QStringLiteral("s"));
}

void TVerzoeg::Button1Click() {
  // OK marks the image modified even when no data are present; only the writes below depend on
  // DataPresent.
  kavex::services::MarkModified();
  if (!DataPresent) return;
  auto& block = ParamImage.General.Delays;
  const std::array<kavex::TSpinEdit*, 4> spins = {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4};
  // A text still being typed counts as it will when the edit is left.
  for (kavex::TSpinEdit* spin : spins) spin->interpretText();
  // A delay the user left alone keeps its word (it may hold fractions or lie
  // outside 1..20 s); one the user entered is stored, also when it is the
  // value shown.
  for (int i = 0; i < 4; ++i)
    kavex::settings::StoreEnteredWord(*spins[static_cast<std::size_t>(i)], DelayWordOf(block, i),
                                      kavex::io::kDelayScale);
  // Closes only after all four words are stored.
  Close();
}
