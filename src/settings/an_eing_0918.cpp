/*
 * Edits the analog-input part of the parameter image for the 09xx types. FormActivate fills the
 * four source lists and the two scaling lists (set speed and Variolast reference) from
 * ParamImage.General.AnalogInputs, and Button1Click writes them back. Every source list holds the
 * same items, and index 2 shows "-" on a type without a third analog input. shown_ records what
 * each source list showed after the fill, so OK writes only the sources the user changed.
 * FormActivate refills the items before it sets the selections.
 */
#include "settings/an_eing_0918.h"

#include "common/paramimage.h"
#include "common/typecodes.h"
#include "link/converterlink.h"
#include "services/services.h"
#include "settings/io_fields.h"

TAn_eing_0918* An_eing_0918 = nullptr;

namespace {
constexpr int kSourceDisabled = 3;  // list index of "disabled"
constexpr int kThirdInput = 2;      // list index of "Analog Eingang 3"
}  // namespace

TAn_eing_0918::TAn_eing_0918() : SettingsForm(QStringLiteral("An_eing_0918")) {
  KeyPreview = true;
  resize(520, 260);
  Label2 = Put<QLabel>("Label2", this, 160, 16, 160, 20);
  Label3 = Put<QLabel>("Label3", this, 16, 48, 140, 20);
  ComboBox1 = PutList("ComboBox1", this, 160, 46, 160, kavex::io::AnInSpeedScaleItems(0));
  ComboBox1_1 = PutList("ComboBox1_1", this, 340, 46, 160, kavex::io::AnInSourceItems(0));
  Label4 = Put<QLabel>("Label4", this, 16, 84, 140, 20);
  ComboBox2 = PutList("ComboBox2", this, 160, 82, 160, kavex::io::AnInLoadScaleItems());
  ComboBox2_1 = PutList("ComboBox2_1", this, 340, 82, 160, kavex::io::AnInSourceItems(0));
  Label5 = Put<QLabel>("Label5", this, 16, 120, 140, 20);
  ComboBox3 = PutList("ComboBox3", this, 160, 118, 160, {});
  ComboBox3_1 = PutList("ComboBox3_1", this, 340, 118, 160, kavex::io::AnInSourceItems(0));
  Label8 = Put<QLabel>("Label8", this, 16, 156, 140, 20);
  ComboBox4 = PutList("ComboBox4", this, 160, 154, 160, {});
  ComboBox4_1 = PutList("ComboBox4_1", this, 340, 154, 160, kavex::io::AnInSourceItems(0));
  // Only the set-speed and Variolast rows are shown. The reserved rows are still built, so
  // sources_ has a list for each of the four quantities.
  for (QWidget* w : std::initializer_list<QWidget*>{Label5, ComboBox3, ComboBox3_1, Label8, ComboBox4, ComboBox4_1})
    w->hide();
  sources_ = {ComboBox1_1, ComboBox2_1, ComboBox3_1, ComboBox4_1};

  Button1 = Put<QPushButton>("Button1", this, 160, 200, 80, 28, QStringLiteral("OK"));
  Passoverbtn2 = Put<kavex::TPanel>("Passoverbtn2", this, 260, 200, 80, 28, QStringLiteral("ESC"));
  connect(Button1, &QPushButton::clicked, this, &TAn_eing_0918::Button1Click);
  connect(Passoverbtn2, &QPushButton::clicked, this, &TAn_eing_0918::Passoverbtn2Click);
  ApplyLanguage(kavex::services::Language());
}

void TAn_eing_0918::ApplyLanguage(int language) {
  ApplyTexts(kavex::io::AnEing0918Texts(), language);
  ReplaceItems(ComboBox1, kavex::io::AnInSpeedScaleItems(language));
  // The source lists name the inputs in the language; the "-" that stands
  // for the missing third input of the 0873 stays.
  const QStringList items = kavex::io::AnInSourceItems(language);
  for (kavex::TDropDownList* list : sources_) {
    // The dash is read before the items are replaced, because the new items bring the language's
    // name for input 3 at that index.
    const bool dash = list->itemText(kThirdInput) == QLatin1String("-");
    ReplaceItems(list, items);
    if (dash) list->setItemText(kThirdInput, QStringLiteral("-"));
  }
}

void TAn_eing_0918::FormActivate() {
  ApplyLanguage(kavex::services::Language());
  const auto& block = ParamImage.General.AnalogInputs;
  // A type without a third analog input.
  const QString third = !kavex::types::TypeOf(kavex::Link().TypeCode()).thirdAnalogInput
                            ? QStringLiteral("-")
                            : kavex::io::AnInSourceItems(kavex::services::Language())[kThirdInput];
  for (int q = 0; q < kavex::io::kAnInSources; ++q) {
    kavex::TDropDownList* list = sources_[static_cast<std::size_t>(q)];
    list->setItemText(kThirdInput, third);
    const std::uint16_t word = block.AnInSource[q];
    // A word that IsAnInSource accepts selects the item before it: word 2 selects index 1, "Analog
    // Eingang 2". Any other word shows "disabled", index 3.
    list->setCurrentIndex(kavex::io::IsAnInSource(word) ? word - 1 : kSourceDisabled);
    // This is recorded after the selection. A word shown as "disabled" that is not 0 is therefore
    // left alone unless the user picks another item.
    shown_[static_cast<std::size_t>(q)] = list->currentIndex();
  }
  ShowScale(ComboBox1, block.AnInSpeedScale);
  ShowScale(ComboBox2, block.AnInLoadScale);
}

void TAn_eing_0918::Button1Click() {
  // When StartOk fails, nothing is stored and the dialog stays open.
  if (!StartOk()) return;
  auto& block = ParamImage.General.AnalogInputs;
  StoreScale(ComboBox1, block.AnInSpeedScale);
  StoreScale(ComboBox2, block.AnInLoadScale);
  // A list left as shown keeps its word.
  for (int q = 0; q < kavex::io::kAnInSources; ++q) {
    const int index = sources_[static_cast<std::size_t>(q)]->currentIndex();
    if (index < 0 || index == shown_[static_cast<std::size_t>(q)]) continue;
    // This reverses the fill: indices 0..2 become words 1..3 and "disabled" becomes 0, so index 1
    // writes word 2.
    block.AnInSource[q] = static_cast<std::uint16_t>(index == kSourceDisabled ? 0 : index + 1);
  }
  // The option word is recomputed from the set-speed source as it stands now, including a word
  // kept unchanged above.
  ParamImage.General.Options.OptionFlags =
      kavex::io::OptionFlagsAtOk(ParamImage.General.Options.OptionFlags, block.AnInSource[0]);
  Close();
}
