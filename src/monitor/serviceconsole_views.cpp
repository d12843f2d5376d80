// The service console's I/O sections: their controls, the list texts by
// language, and the views that lay them out from the parameter image once
// per showing (relay outputs, digital inputs, analog inputs and outputs).
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "common/paramimage.h"
#include "link/converterlink.h"
#include "monitor/consoleviews.h"
#include "monitor/serviceconsole.h"
#include "services/services.h"
#include "settings/io_fields.h"
#include "settings/io_texts.h"

namespace kavex {

namespace {

// Formats the pattern with n and returns Latin-1 bytes for an object name; for example,
// Name("ComboBoxdo%1", 11) gives "ComboBoxdo11".
QByteArray Name(const char* pattern, int n) { return QString::fromLatin1(pattern).arg(n).toLatin1(); }

// Overwrites item texts from index `from` on, one per text, and skips any text past the combo's
// last item. It never adds items or changes the current index, so an entry a view already picked
// keeps its place.
void SetItems(QComboBox* c, int from, const QStringList& texts) {
  for (int k = 0; k < texts.size(); ++k)
    if (from + k < c->count()) c->setItemText(from + k, texts[k]);
}

// Sets one visibility for every listed widget. No pointer is checked, so every widget passed must
// already be built.
void ShowAll(std::initializer_list<QWidget*> widgets, bool show) {
  for (QWidget* w : widgets) w->setVisible(show);
}

}  // namespace

// ---- controls -------------------------------------------------------------------------

void ServiceConsole::BuildIo(FormLayout& f) {
  // The call order sets the order of the rows in the form: relays first, then digital inputs, then
  // the analog panel.
  BuildRelays(f);
  BuildInputs(f);
  BuildAnalog(f);
}

void ServiceConsole::BuildRelays(FormLayout& f) {
  Label39 = f.Add<QLabel>("Label39", QStringLiteral("Digital Outputs"), 2);
  Labedol9 = f.Add<QLabel>("Labedol9", QStringLiteral("green=energized"), 2);
  f.NewRow();
  // These texts are built once in language 0; FillLists later rewrites them for the active
  // language.
  const QStringList functions = ioview::RelayFunctionNames(0);
  for (int n = 0; n < 8; ++n) {
    const std::size_t k = std::size_t(n);
    // Each relay row has a caption, a function list, a state list and a lamp. The state list takes
    // the number n + 11, so relay 1 has ComboBoxdo1 and ComboBoxdo11.
    Labeldo[k] = f.Add<QLabel>(Name("Labeldo%1", n + 1).constData(), ioview::RelayPlainCaption(n + 1, 0), 2);
    ComboBoxdo[k] = f.Add<QComboBox>(Name("ComboBoxdo%1", n + 1).constData(), QString(), 3);
    ComboBoxdo1x[k] = f.Add<QComboBox>(Name("ComboBoxdo%1", n + 11).constData(), QString(), 2);
    LMDLightdo[k] = f.Add<TLMDLight>(Name("LMDLightdo%1", n + 1).constData());
    ComboBoxdo[k]->addItems(functions);
    // An index of -1 leaves the list blank until a view decodes the parameter image into it.
    ComboBoxdo[k]->setCurrentIndex(-1);
    ComboBoxdo1x[k]->addItems(io::RelayStateItems(0));
    ComboBoxdo1x[k]->setCurrentIndex(-1);
    // The lamps only show what the converter reports: a click changes nothing.
    LMDLightdo[k]->setEnabled(false);
    f.NewRow();
  }
}

void ServiceConsole::BuildInputs(FormLayout& f) {
  // Items 0..9 of the input lists are input names, 10 and 11 fixed levels.
  QStringList inputItems = ioview::InputNames(0);
  // The two fixed-level texts are appended after the names. FillLists overwrites only as many
  // items as InputNames returns, so these keep their text unless that list grows.
  inputItems << QStringLiteral("immer aktiviert") << QStringLiteral("immer deaktiviert");
  // Adds a caption, an input list, a level list and, only when lampName is not empty, a disabled
  // lamp, then ends the row. With an empty name the lamp pointer is never written.
  auto row = [&](QLabel*& caption, const QByteArray& captionName, const QString& text, QComboBox*& input,
                 const QByteArray& inputName, QComboBox*& level, const QByteArray& levelName, TLMDLight*& lamp,
                 const QByteArray& lampName) {
    caption = f.Add<QLabel>(captionName.constData(), text, 2);
    input = f.Add<QComboBox>(inputName.constData(), QString(), 3);
    level = f.Add<QComboBox>(levelName.constData(), QString(), 2);
    input->addItems(inputItems);
    input->setCurrentIndex(-1);
    level->addItems(io::DigLevelItems(0));
    level->setCurrentIndex(-1);
    if (lampName.isEmpty()) {
      f.NewRow();
      return;
    }
    lamp = f.Add<TLMDLight>(lampName.constData());
    lamp->setEnabled(false);
    f.NewRow();
  };
  f.Add<QLabel>("LabelDigitalInputs", QStringLiteral("Digital Intputs"), 2);
  f.Add<QLabel>("LabelInputLegend", QStringLiteral("green=on"), 2);
  f.NewRow();
  f.Add<QLabel>("LabelSignal", QStringLiteral("Signal"), 2);
  LabelInputNo = f.Add<QLabel>("LabelInputNo", QStringLiteral("Eingang Nr."), 3);
  f.Add<QLabel>("LabelHighLow", QStringLiteral("high/low"), 2);
  f.NewRow();
  // The five function rows go to ComboBoxDE[0..4]; each level list is named with n + 11, for
  // example ComboBoxDE11 for Start/Stop.
  static const char* const kFunctions[] = {"Start/Stop", "Verriegelung", "Endstufe aus", "Drehrichtung", "Fehlerreset"};
  for (int n = 0; n < 5; ++n) {
    const std::size_t k = std::size_t(n);
    row(LabelDE[k], Name("LabelDE%1", n + 1), QString::fromLatin1(kFunctions[n]), ComboBoxDE[k],
        Name("ComboBoxDE%1", n + 1), ComboBoxDE1x[k], Name("ComboBoxDE%1", n + 11), LMDLightDE[k],
        Name("LMDLightDE%1", n + 1));
  }
  // The sixth list pair of the form belongs to no row of the view.
  QLabel* spare = nullptr;
  TLMDLight* noLamp = nullptr;
  // The sixth pair is built and filled like the others, so it exists and has its items, and is
  // hidden at once. Because the lamp name is empty, noLamp stays null.
  row(spare, "LabelDE6", QString(), ComboBoxDE[5], "ComboBoxDE6", ComboBoxDE1x[5], "ComboBoxDE16", noLamp, {});
  for (QWidget* w :
       {static_cast<QWidget*>(spare), static_cast<QWidget*>(ComboBoxDE[5]), static_cast<QWidget*>(ComboBoxDE1x[5])})
    w->hide();
  // The curve-address rows in the input view, under a heading of their own
  // (above the section heading they read as more relays).
  LabelCurveAddress = f.Add<QLabel>("LabelCurveAddress", QStringLiteral("Kennlinienadresse"), 2);
  LabelAddressLegend = f.Add<QLabel>("LabelAddressLegend", QStringLiteral("on=Adr. Bit set"), 2);
  f.NewRow();
  // Four curve-address rows, Ad1 to Ad4; the input view feeds them digital-input words 0 to 3.
  for (int n = 0; n < 4; ++n) {
    const std::size_t k = std::size_t(n);
    row(LabelDES[k], Name("LabelDES%1", n + 1), QStringLiteral("Ad%1").arg(n + 1), ComboBoxDES[k],
        Name("ComboBoxDES%1", n + 1), ComboBoxDES1x[k], Name("ComboBoxDES%1", n + 11), LMDLightDES[k],
        Name("LMDLightDES%1", n + 1));
  }
  // LabelOn and LabelOff share a row, and the input view shows at most one of them, chosen by
  // CurveByInputs.
  LabelCurveSelect = f.Add<QLabel>("LabelCurveSelect", QStringLiteral("Kennlinienwahl durch dig. Inputs:"), 3);
  LabelOn = f.Add<QLabel>("LabelOn", QStringLiteral("On"));
  LabelOff = f.Add<QLabel>("LabelOff", QStringLiteral("Off"));
  f.NewRow();
  LabelCurvePreset = f.Add<QLabel>("LabelCurvePreset", QStringLiteral("Spindelkennlinien - Vorwahl: Nr."), 3);
  LabelCurveNumber = f.Add<QLabel>("LabelCurveNumber", QStringLiteral("1"));
  LabelDE11 = f.Add<QLabel>("LabelDE11", QStringLiteral("Nr:"));
  f.NewRow();
}

void ServiceConsole::BuildAnalog(FormLayout& f) {
  f.Add<QLabel>("LabelAnalog", QStringLiteral("Analog I/O"), 2);
  f.NewRow();
  // Fixed columns: number, source (small types), value, then the scaling of
  // an input, or the signal and its scaling of an output.
  enum Column { kNumber, kSource, kValue, kCaption, kScale, kRest };
  // The analog section is a widget with its own grid, so its fixed columns line up apart from the
  // form's columns. The form gets it as a single 8-column cell.
  auto* section = new QWidget(this);
  section->setObjectName(QStringLiteral("PanelAnalog"));
  auto* grid = new QGridLayout(section);
  grid->setContentsMargins(0, 0, 0, 0);
  // Only the last column stretches, which keeps the number, source, value and caption columns
  // packed to the left.
  grid->setColumnStretch(kRest, 1);
  // Everything of the section is hidden until a view shows it.
  auto hidden = [&](QWidget* w, const QByteArray& name, int row, int column, int span = 1) {
    w->setObjectName(QString::fromLatin1(name));
    w->hide();
    AnalogView.push_back(w);
    grid->addWidget(w, row, column, 1, span);
  };
  auto label = [&](const QByteArray& name, const QString& text, int row, int column, int span = 1) {
    auto* l = new QLabel(text, section);
    hidden(l, name, row, column, span);
    return l;
  };
  auto button = [&](const QByteArray& name, int row) {
    // Value fields are TPanels that take no keyboard focus.
    auto* b = new TPanel(section);
    b->setMinimumWidth(90);
    b->setFocusPolicy(Qt::NoFocus);
    hidden(b, name, row, kValue);
    return b;
  };
  Label23 = label("Label23", QStringLiteral("Analog Inp.:"), 0, kNumber, 3);
  Label21 = label("Label21", QStringLiteral("1"), 1, kNumber);
  Label28 = label("Label28", QStringLiteral("2"), 2, kNumber);
  Label29 = label("Label29", QStringLiteral("3"), 3, kNumber);
  // On the small types input 1 is the external input, input 2 the front-panel potentiometer.
  Label25 = label("Label25", QStringLiteral("ext."), 1, kSource);
  Label24 = label("Label24", QStringLiteral("Poti:"), 2, kSource);
  // Input n sits in grid row n + 1: its value at kValue and its scaling caption across kCaption
  // and kScale.
  for (int n = 0; n < 3; ++n) {
    AnalogIn[std::size_t(n)] = button(Name("LMDSpeedButton%1", n + 1), n + 1);
    SkalI[std::size_t(n)] = label(Name("SkalI%1", n + 1), QString(), n + 1, kCaption, 2);
  }
  // The Variolast caption of the small types.
  Label19 = label("Label19", QString(), 4, kSource, 3);
  // The output rows follow in grid rows 5 to 8: the heading first, then outputs 1 to 3.
  Label18 = label("Label18", QStringLiteral("Analog Outp.:"), 5, kNumber, 3);
  Label22 = label("Label22", QStringLiteral("1"), 6, kNumber);
  Label26 = label("Label26", QStringLiteral("2"), 7, kNumber);
  Label27 = label("Label27", QStringLiteral("3"), 8, kNumber);
  // The nine signal captions of output o are named by their column letter and sig + 2; for output
  // 2, signal 0 is "LabelP2" and signal 8 is "LabelP10".
  static const char* const kColumns[] = {"LabelO%1", "LabelP%1", "LabelQ%1"};
  for (int o = 0; o < 3; ++o) {
    const std::size_t k = std::size_t(o);
    AnalogOut[k] = button(Name("LMDSpeedButtonA%1", o + 1), o + 6);
    // The captions of one output stand at one place; at most one is shown.
    auto* stack = new QWidget(section);
    auto* captions = new QGridLayout(stack);
    captions->setContentsMargins(0, 0, 0, 0);
    // All nine labels share cell (0,0) of the stack, and SignalLabels[o][sig] is indexed by signal
    // value. Any signal used to index it, including kAnOutDeactivated, must lie in 0..8.
    for (int sig = 0; sig <= 8; ++sig) {
      auto* l = new QLabel(stack);
      l->setObjectName(QString::fromLatin1(kColumns[o]).arg(sig + 2));
      l->hide();
      captions->addWidget(l, 0, 0);
      AnalogView.push_back(l);
      SignalLabels[k][std::size_t(sig)] = l;
    }
    grid->addWidget(stack, o + 6, kCaption);
    Skal[k] = label(Name("Skal%1", o + 1), QString(), o + 6, kScale);
  }
  f.Place(section, 8);
  f.NewRow();
}

// ---- list texts ------------------------------------------------------------------------

void ServiceConsole::FillLists() {
  // Any language code other than 1 maps to 0, so each list has just two text sets.
  const int language = kavex::services::Language() == 1 ? 1 : 0;
  // Only the item texts change, so FillLists may run before or after a view has set the current
  // entries.
  for (QComboBox* c : ComboBoxDE1x) SetItems(c, 0, io::DigLevelItems(language));
  for (QComboBox* c : ComboBoxDES1x) SetItems(c, 0, io::DigLevelItems(language));
  for (QComboBox* c : ComboBoxdo1x) SetItems(c, 0, io::RelayStateItems(language));
  for (QComboBox* c : ComboBoxdo) SetItems(c, 0, ioview::RelayFunctionNames(language));
  const QStringList names = ioview::InputNames(language);
  for (QComboBox* c : ComboBoxDE) SetItems(c, 0, names);
  for (QComboBox* c : ComboBoxDES) SetItems(c, 0, names);
}

// ---- relay outputs ---------------------------------------------------------------------

void ServiceConsole::Dig_aus_s_activate() {
  const int language = kavex::services::Language() == 1 ? 1 : 0;
  // The size of the group decides how many rows show; for example, 4 contacts show relays 1 to 4
  // and hide 5 to 8.
  const std::vector<ioview::Contact> group = ioview::RelayGroup(Link().TypeCode(), newerMap_);
  for (int n = 0; n < 8; ++n) {
    const std::size_t k = std::size_t(n);
    QWidget* row[] = {Labeldo[k], ComboBoxdo[k], ComboBoxdo1x[k], LMDLightdo[k]};
    // A type in no group shows every row with the relay numbers only.
    const bool shown = group.empty() || n < int(group.size());
    for (QWidget* w : row) w->setVisible(shown);
    if (group.empty()) Labeldo[k]->setText(ioview::RelayPlainCaption(n + 1, language));
    else if (shown) Labeldo[k]->setText(ioview::RelayCaption(n + 1, group[k], language));
    // Hidden rows are filled all the same.
    const ioview::RelayChoice c = ioview::DecodeRelay(ParamImage.RelayFunction()[n], ParamImage.RelayReleaseMask());
    ComboBoxdo[k]->setCurrentIndex(c.function);
    ComboBoxdo1x[k]->setCurrentIndex(c.state);
  }
}

// ---- digital inputs --------------------------------------------------------------------

void ServiceConsole::Dig_eing_1s_activate() {
  const QString type = Link().TypeCode();
  // The curve-selection labels start out visible and are then narrowed, in order, by the group, by
  // CurveByInputs and last by HidesCurveSelection. The last step wins, so a type that hides
  // selection ends with all three hidden.
  ShowAll({LabelCurveSelect, LabelOn, LabelOff}, true);
  const ioview::InputGroup group = ioview::InputGroupOf(type, newerMap_);
  // Types without curve addresses lose the four Ad rows, the input-number heading, the address
  // heading and legend, and LabelDE11.
  const bool small = group == ioview::InputGroup::WithoutCurveAddress;
  for (int n = 0; n < 4; ++n) {
    const std::size_t k = std::size_t(n);
    ShowAll({LabelDES[k], ComboBoxDES[k], ComboBoxDES1x[k], LMDLightDES[k]}, !small);
  }
  ShowAll({LabelInputNo, LabelCurveAddress, LabelAddressLegend, LabelDE11}, !small);
  if (small) ShowAll({LabelOn, LabelOff}, false);
  // Inputs 4 to 6 and the spindle inputs: absent on the small types; the
  // newer-map console's lists are German in both languages.
  QStringList names = ioview::InputNames(newerMap_ ? 0 : (kavex::services::Language() == 1 ? 1 : 0)).mid(3);
  if (small) names = QStringList(names.size(), QStringLiteral("-"));
  for (int n = 0; n < 5; ++n) SetItems(ComboBoxDE[std::size_t(n)], 3, names);

  const TDigitalInputsBlock& block = ParamImage.General.DigitalInputs;
  const std::uint16_t mask = block.DigInLowActive;
  // Words 0 to 3 go to the curve-address rows and words 4 to 8 to the function rows; word 6, for
  // example, lands in ComboBoxDE[2] (Drehrichtung). ComboBoxDE[5] is never set here.
  for (int word = 0; word < 9; ++word) {
    // The low-active mask and the word index let DecodeInput choose the level entry for that word.
    const ioview::InputChoice c = ioview::DecodeInput(io::DigInWord(block, word), mask, word);
    QComboBox* input = word < 4 ? ComboBoxDES[std::size_t(word)] : ComboBoxDE[std::size_t(word - 4)];
    QComboBox* level = word < 4 ? ComboBoxDES1x[std::size_t(word)] : ComboBoxDE1x[std::size_t(word - 4)];
    input->setCurrentIndex(c.input);
    level->setCurrentIndex(c.level);
  }
  const bool byInputs = kavex::services::CurveByInputs();
  LabelOn->setVisible(byInputs);
  LabelOff->setVisible(!byInputs);
  // When the curve is not chosen by the inputs, the preset number shown is the current curve.
  if (!byInputs) LabelCurveNumber->setText(QString::number(kavex::services::CurrentCurve()));
  if (ioview::HidesCurveSelection(type)) ShowAll({LabelCurveSelect, LabelOn, LabelOff}, false);
}

// ---- analog inputs and outputs -------------------------------------------------------------

void ServiceConsole::An_eing_0743_s_activate() {
  ShowAll({Label23, Label24, Label25, Label19, SkalI[0]}, true);
  const auto& in = ParamImage.General.AnalogInputs;
  // The speed caption is built from input 1's source and the speed scale; the Vario caption comes
  // from the Variolast parameter.
  SkalI[0]->setText(ioview::SmallSpeedCaption(in.AnInSource[0], in.AnInSpeedScale));
  Label19->setText(ioview::VarioCaption(in.AnInVarioload));
}

void ServiceConsole::An_eing_0873_s_activate() {
  ShowAll({Label23, Label21, Label28}, true);
  // The small-type captions and the third input and output rows are hidden first; the third input
  // returns only for three-input types.
  ShowAll({Label24, Label25, Label19, Label29, Label27, Skal[2]}, false);
  ShowAll({SkalI[0], SkalI[1]}, true);
  SkalI[2]->hide();
  if (ioview::ThreeInputType(Link().TypeCode())) ShowAll({AnalogIn[2], Label29, SkalI[2]}, true);
  const auto& in = ParamImage.General.AnalogInputs;
  const std::array<QString, 3> captions =
      ioview::InputScaleCaptions(in.AnInSource[0], in.AnInSource[1], in.AnInSpeedScale);
  // All three captions are always set, including SkalI[2] while it is hidden.
  for (std::size_t n = 0; n < 3; ++n) SkalI[n]->setText(captions[n]);
}

void ServiceConsole::An_ausg_s_activate() {
  constexpr std::size_t kOff = io::kAnOutDeactivated;
  // Output 1's deactivated caption is always shown; the loop below swaps it out when a signal is
  // set.
  SignalLabels[0][kOff]->show();
  const int outputs = ioview::AnalogOutputCount(Link().TypeCode(), newerMap_);
  if (outputs == 2) ShowAll({Label26, AnalogOut[0], AnalogOut[1], SignalLabels[1][kOff]}, true);
  if (outputs == 3)
    ShowAll({Label26, Label27, AnalogOut[1], AnalogOut[2], SignalLabels[1][kOff], SignalLabels[2][kOff]}, true);
  const auto& out = ParamImage.General.AnalogOutputs;
  for (int o = 0; o < outputs; ++o) {
    const std::size_t k = std::size_t(o);
    const std::uint16_t signal = out.AnOutSignal[o];
    // For example, signal 3 shows SignalLabels[k][3], hides the deactivated caption and shows
    // Skal[k] with the scale AnOutScale[3]. The scale is indexed by signal, not by output.
    if (signal >= io::kAnOutSignals) continue;  // deactivated: no scaling
    SignalLabels[k][signal]->show();
    SignalLabels[k][kOff]->hide();
    Skal[k]->show();
    Skal[k]->setText(ioview::OutputScaleCaption(signal, out.AnOutScale[signal]));
  }
}

}  // namespace kavex
