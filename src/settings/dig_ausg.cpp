/*
 * Edits the relay outputs block of the parameter image: each of eight rows pairs a relay with a
 * function list and a state list. FormActivate shows the rows the converter type has and reads the
 * function codes and the release mask. It keeps a copy of what it filled in filled_ and read_.
 * FunctionChange keeps each function on at most one relay and reverts to accepted_ otherwise.
 * Button3Click sets every relay to "disabled". OK hands over to SaveDigform, which rewrites only
 * the relays that RelayTouched reports and rebuilds the release mask from what the relays carry.
 */
#include "settings/dig_ausg.h"

#include <algorithm>

#include "common/paramimage.h"
#include "common/typecodes.h"
#include "link/converterlink.h"
#include "services/services.h"
#include "settings/io_fields.h"

TDig_aus* Dig_aus = nullptr;

TDig_aus::TDig_aus() : SettingsForm(QStringLiteral("Dig_aus")) {
  KeyPreview = true;
  const QStringList functions = kavex::io::RelayFunctionItems(0);
  const QStringList states = kavex::io::RelayStateItems(0);
  // Room for the longest label and item of either language.
  QStringList labelTexts;
  for (const kavex::types::ConverterType& type : kavex::types::AllTypes())
    for (int language : {0, 1}) labelTexts << kavex::io::RelayLabels(QLatin1String(type.code), language);
  int labelWidth = 0;
  for (const QString& t : labelTexts) labelWidth = std::max(labelWidth, fontMetrics().horizontalAdvance(t));
  labelWidth += 12;
  const int functionLeft = 12 + labelWidth;
  int functionWidth = 0;
  int stateWidth = 0;
  for (int k = 0; k < kavex::io::kRelayCount; ++k) {
    // Rows sit 36 pixels apart starting at 52, so relay 3 (k = 2) is at 124.
    const int top = 52 + 36 * k;
    const QByteArray n = QByteArray::number(k + 1);
    // State lists are numbered from 11, so relay 1 has ComboBox1 and ComboBox11.
    const QByteArray s = QByteArray::number(k + 11);
    Labels[static_cast<std::size_t>(k)] =
        Put<QLabel>(("Label" + n).constData(), this, 12, top + 2, labelWidth, 20, QStringLiteral("Relais1:Öffner"));
    auto* function = PutList(("ComboBox" + n).constData(), this, functionLeft, top, 220, functions);
    // The width is measured once, on the first list, over the items of both languages, and every
    // row reuses it. The state lists get at least 110.
    if (functionWidth == 0) functionWidth = ListWidthFor(function, functions + kavex::io::RelayFunctionItems(1));
    function->resize(functionWidth, function->height());
    auto* state = PutList(("ComboBox" + s).constData(), this, functionLeft + functionWidth + 10, top, 110, states);
    if (stateWidth == 0) stateWidth = std::max(110, ListWidthFor(state, states + kavex::io::RelayStateItems(1)));
    state->resize(stateWidth, state->height());
    Functions[static_cast<std::size_t>(k)] = function;
    States[static_cast<std::size_t>(k)] = state;
    // Until the first fill, every relay shows "disabled" with state index 0.
    Functions[static_cast<std::size_t>(k)]->setCurrentIndex(kavex::io::kRelayDisabled);
    States[static_cast<std::size_t>(k)]->setCurrentIndex(0);
  }
  // Example: with functionLeft 150, function width 220 and state width 110, the window is
  // 150+220+10+110+16 = 506 wide.
  resize(functionLeft + functionWidth + 10 + stateWidth + 16, 420);
  Button3 = Put<QPushButton>("Button3", this, functionLeft, 12, 100, 28);
  Button1 = Put<QPushButton>("Button1", this, functionLeft, 350, 80, 28, QStringLiteral("OK"));
  Passoverbtn2 = Put<kavex::TPanel>("Passoverbtn2", this, functionLeft + 100, 350, 80, 28, QStringLiteral("ESC"));

  // Each numbered name points at the same widget as its array slot; these are not separate lists.
  Label1 = Labels[0], Label2 = Labels[1], Label3 = Labels[2], Label4 = Labels[3];
  Label5 = Labels[4], Label6 = Labels[5], Label7 = Labels[6], Label8 = Labels[7];
  ComboBox1 = Functions[0], ComboBox2 = Functions[1], ComboBox3 = Functions[2], ComboBox4 = Functions[3];
  ComboBox5 = Functions[4], ComboBox6 = Functions[5], ComboBox7 = Functions[6], ComboBox8 = Functions[7];
  ComboBox11 = States[0], ComboBox12 = States[1], ComboBox13 = States[2], ComboBox14 = States[3];
  ComboBox15 = States[4], ComboBox16 = States[5], ComboBox17 = States[6], ComboBox18 = States[7];

  connect(Button1, &QPushButton::clicked, this, &TDig_aus::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TDig_aus::Button3Click);
  connect(Passoverbtn2, &QPushButton::clicked, this, &TDig_aus::Passoverbtn2Click);
  using Slot = void (TDig_aus::*)();
  const Slot change[8] = {&TDig_aus::ComboBox1Change, &TDig_aus::ComboBox2Change, &TDig_aus::ComboBox3Change,
                          &TDig_aus::ComboBox4Change, &TDig_aus::ComboBox5Change, &TDig_aus::ComboBox6Change,
                          &TDig_aus::ComboBox7Change, &TDig_aus::ComboBox8Change};
  const Slot dropDown[8] = {&TDig_aus::ComboBox1DropDown, &TDig_aus::ComboBox2DropDown, &TDig_aus::ComboBox3DropDown,
                            &TDig_aus::ComboBox4DropDown, &TDig_aus::ComboBox5DropDown, &TDig_aus::ComboBox6DropDown,
                            &TDig_aus::ComboBox7DropDown, &TDig_aus::ComboBox8DropDown};
  for (int k = 0; k < kavex::io::kRelayCount; ++k) {
    // activated fires only on a user pick, so the selections set in FormActivate and Button3Click
    // do not run the duplicate check.
    connect(Functions[static_cast<std::size_t>(k)], &QComboBox::activated, this, change[k]);
    connect(Functions[static_cast<std::size_t>(k)], &kavex::TDropDownList::DropDown, this, dropDown[k]);
  }
  ApplyLanguage(kavex::services::Language());
}

void TDig_aus::ApplyLanguage(int language) {
  ApplyTexts(kavex::io::DigAusTexts(), language);
  const QStringList functions = kavex::io::RelayFunctionItems(language);
  const QStringList states = kavex::io::RelayStateItems(language);
  for (int k = 0; k < kavex::io::kRelayCount; ++k) {
    ReplaceItems(Functions[static_cast<std::size_t>(k)], functions);
    ReplaceItems(States[static_cast<std::size_t>(k)], states);
  }
}

void TDig_aus::FormActivate() {
  const int language = kavex::services::Language();
  ApplyLanguage(language);
  const QStringList labels = kavex::io::RelayLabels(kavex::Link().TypeCode(), language);
  const auto& block = ParamImage.General.DigitalOutputs;
  for (int k = 0; k < kavex::io::kRelayCount; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // A type with fewer labels hides the rows beyond them; six labels hide rows 7 and 8. Hidden
    // rows are still read and still count in the duplicate check.
    const bool shown = k < labels.size();
    if (shown) Labels[i]->setText(labels[k]);
    Labels[i]->setVisible(shown);
    Functions[i]->setVisible(shown);
    States[i]->setVisible(shown);

    // Codes from kRelayDisabled upward carry no function and get no state from the mask.
    const int code = kavex::io::RelayFunctionIndex(block.RelayFunction[k]);
    Functions[i]->setCurrentIndex(code);
    accepted_[i] = code;
    // A relay without a function keeps the state its list showed before.
    if (code < kavex::io::kRelayDisabled)
      States[i]->setCurrentIndex(kavex::io::RelayReleased(block.RelayReleaseMask, code) ? 1 : 0);
    // The snapshot is taken after the state may have been set, so it holds what the row actually
    // shows.
    filled_[i] = Filled{code, States[i]->currentIndex()};
  }
  // read_ keeps the whole block for its release bits, and clearing allOff_ makes the new fill
  // start unchanged.
  read_ = block;
  allOff_ = false;
}

bool TDig_aus::RelayTouched(int relay) const {
  const auto i = static_cast<std::size_t>(relay);
  const int code = Functions[i]->currentIndex();
  // After "Alle aus", every relay counts as changed, even one that was already disabled, so every
  // function word gets written.
  if (allOff_ || code != filled_[i].Function) return true;
  // The state counts only for a relay that carries a function.
  return code >= 0 && code < kavex::io::kRelayDisabled && States[i]->currentIndex() != filled_[i].State;
}

void TDig_aus::FunctionDropDown(int relay) {
  RelayPrevIndex[static_cast<std::size_t>(relay)] = Functions[static_cast<std::size_t>(relay)]->currentIndex();
}

void TDig_aus::FunctionChange(int relay) {
  const auto r = static_cast<std::size_t>(relay);
  const int index = Functions[r]->currentIndex();
  // Each function is carried by one relay at most; "disabled" by any number.
  bool used = false;
  // Index -1 and "disabled" skip the search.
  if (index >= 0 && index < kavex::io::kRelayDisabled)
    for (int other = 0; other < kavex::io::kRelayCount; ++other)
      if (other != relay && Functions[static_cast<std::size_t>(other)]->currentIndex() == index) used = true;
  // A taken function is undone by restoring accepted_, so the list returns to its fill, to "Alle
  // aus" or to the previous accepted pick.
  if (used) Functions[r]->setCurrentIndex(accepted_[r]);
  else accepted_[r] = index;
}

void TDig_aus::Button3Click() {
  // Only the function lists are reset; the state lists keep their selection, and SaveDigform
  // starts the kept release bits empty.
  allOff_ = true;
  for (int k = 0; k < kavex::io::kRelayCount; ++k) {
    Functions[static_cast<std::size_t>(k)]->setCurrentIndex(kavex::io::kRelayDisabled);
    accepted_[static_cast<std::size_t>(k)] = kavex::io::kRelayDisabled;
  }
}

void TDig_aus::Button1Click() {
  // When no data is present, OK just closes and nothing is written.
  if (DataPresent) SaveDigform();
  Close();
}

void TDig_aus::SaveDigform() {
  kavex::services::MarkModified();
  auto& block = ParamImage.General.DigitalOutputs;
  // A relay left as shown keeps its word, also a code the list has no item
  // for. The release bits: those of the functions the relays carry now from
  // their state lists, as read for the functions no changed relay carried
  // (after "Alle aus" the mask starts empty).
  std::uint16_t keep[2] = {allOff_ ? std::uint16_t(0) : read_.RelayReleaseMask[0],
                           allOff_ ? std::uint16_t(0) : read_.RelayReleaseMask[1]};
  // released gathers the bits the state lists set now; keep holds the read bits that no relay
  // takes over.
  std::uint16_t released[2] = {0, 0};
  const auto clearBit = [](std::uint16_t(&mask)[2], int code) {
    // Code 18 clears bit 2 of mask[1]; codes up to 31 fit the two words.
    mask[code / 16] = static_cast<std::uint16_t>(mask[code / 16] & ~(1u << (code % 16)));
  };
  for (int k = 0; k < kavex::io::kRelayCount; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const int code = Functions[i]->currentIndex();
    const bool touched = RelayTouched(k);
    if (touched) {
      block.RelayFunction[k] =
          static_cast<std::uint16_t>(code >= 0 && code < kavex::io::kRelayDisabled ? code : kavex::io::kRelayDisabled);
      // The function this relay carried at the fill loses its read bit, since the relay no longer
      // carries it or carries it in another way.
      if (filled_[i].Function >= 0 && filled_[i].Function < kavex::io::kRelayDisabled)
        clearBit(keep, filled_[i].Function);
    }
    // Relays without a function add nothing to the mask.
    if (code < 0 || code >= kavex::io::kRelayDisabled) continue;
    // A function a relay carries now takes its bit only from that relay's state list, even when
    // the relay was left as shown.
    clearBit(keep, code);
    if (States[i]->currentIndex() == 1) kavex::io::SetRelayReleased(released, code);
  }
  // Example: bit 5 is set as read, and relay 1 changes from function 5 to function 7 with state 1.
  // Bit 5 is cleared from keep, and function 7 is recorded as released.
  block.RelayReleaseMask[0] = static_cast<std::uint16_t>(keep[0] | released[0]);
  block.RelayReleaseMask[1] = static_cast<std::uint16_t>(keep[1] | released[1]);
}
