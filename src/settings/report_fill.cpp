/*
 * Writes the current settings into the report's named fields just before each generation.
 * FillReport runs the steps in a fixed order: the general page from the main window and the
 * parameter image, then the hours, then each I/O table read back from its settings dialog, then
 * the error page from the image. Fields are found by name in the TQuickRep, so every name used
 * here must match one that BuildLayout created. Each FilledDialog lives only for its own step, so
 * a temporary copy is destroyed before the next step begins.
 */
#include "settings/report_fill.h"

#include <QComboBox>
#include <memory>

#include "common/curverecord.h"
#include "common/fixedtext.h"
#include "common/localformat.h"
#include "common/typecodes.h"
#include "link/converterlink.h"
#include "services/messages.h"
#include "services/services.h"
#include "settings/an_aus.h"
#include "settings/an_eing_0743.h"
#include "settings/an_eing_0918.h"
#include "settings/dig_ausg.h"
#include "settings/dig_ein.h"
#include "settings/hourstext.h"
#include "settings/io_fields.h"
#include "settings/report_layout.h"
#include "settings/statistik1f.h"
#include "settings/valueentry.h"
#include "settings/verzoeg1.h"

namespace kavex::report {

namespace {

// The same words in both reports.
const QString kEnabled = QStringLiteral("Enabled");
const QString kDisabled = QStringLiteral("Disabled");

// Builds a field name from a prefix and a number: ("QRLabelNr", 3) gives "QRLabelNr3".
QString Name(const char* prefix, int n) { return QString::fromLatin1(prefix) + QString::number(n); }

// A settings dialog with its fill step run: the program's own dialog while
// it is closed, else a copy, so that a dialog open on the screen keeps what
// the user is doing in it.
template <class Dialog>
class FilledDialog {
 public:
  // A null global pointer, meaning the dialog was never created, is handled like a visible dialog:
  // a fresh copy is made and used.
  explicit FilledDialog(Dialog* dialog) : dialog_(dialog) {
    if (!dialog_ || dialog_->isVisible()) {
      copy_ = std::make_unique<Dialog>();
      dialog_ = copy_.get();
    }
    // FormActivate runs on whichever dialog was chosen, so its controls hold the current settings
    // before the report reads them.
    dialog_->FormActivate();
  }
  Dialog* operator->() const { return dialog_; }

 private:
  // Set only when a copy was made; when it is empty, dialog_ points at the program's dialog, which
  // is not owned here.
  std::unique_ptr<Dialog> copy_;
  Dialog* dialog_;
};

// The text a list shows: its selected item, or the text it shows without one.
QString Shown(const QComboBox* list) {
  // currentIndex is -1 when nothing is selected, and the placeholder text then prints instead of
  // an empty string.
  return list->currentIndex() >= 0 ? list->currentText() : list->placeholderText();
}

// A value as its field shows it, or, where the field cannot show the word
// stored (the dialog marks it then), what the word holds: the report prints
// what the converter keeps.
QString StoredOrShown(std::uint16_t word, int shown, int scale, const QString& unit, int language) {
  // The field counts as matching when shown times scale equals the word. Word 250, shown 25, scale
  // 10 prints "25%". Word 253 fails the test and prints through StoredValueText.
  if (word == shown * scale) return QString::number(shown) + unit;
  return settings::StoredValueText(word, scale, QString(), language) + unit;
}

void FillGeneral(TQuickRep& rep, int language) {
  // The option rows only print for the small converters; they start empty.
  for (int n : {17, 18, 19, 21, 22, 23}) rep[Name("QRLabel", n)].Text.clear();

  // A single snapshot of the main window's values feeds all the general fields below.
  const kavex::services::ShownData shown = kavex::services::MainWindowData();
  rep[QStringLiteral("QRLabel4")].Text = shown.CurveName;
  rep[QStringLiteral("QRLabel7")].Text = QString::number(kavex::services::CurrentCurve());
  rep[QStringLiteral("QRLabel9")].Text = shown.Device;
  rep[QStringLiteral("QRLabel11")].Text = shown.Serial;
  rep[QStringLiteral("QRLabel13")].Text = shown.Project;

  // Empty curve slots print the not-used text from the message set.
  FillCurves(rep, ParamImage, kavex::services::Msg().MsgNotUsed);

  rep[QStringLiteral("QRLabel15")].Text =
      kavex::services::CurveByInputs() ? QStringLiteral("On") : QStringLiteral("Off");
  // The lock flag is inverted here: a locked start key prints Disabled.
  rep[QStringLiteral("QRLabel20")].Text = shown.StartKeyLock ? kDisabled : kEnabled;
  const bool optionRows = kavex::types::TypeOf(Link().TypeCode()).reportPin1112;
  // The widths of the three top values are set on every fill. They end short of the option column
  // only when the option rows print.
  FitGeneralValuesBesideOptions(rep, optionRows);
  if (optionRows) {
    rep[QStringLiteral("QRLabel17")].Text = QStringLiteral("Pin11-12:");
    rep[QStringLiteral("QRLabel18")].Text = Tr(language, "Spindeltest:", "Spindle test:");
    rep[QStringLiteral("QRLabel19")].Text = Tr(language, "Selbsttest:", "Self test:");
    rep[QStringLiteral("QRLabel21")].Text = shown.Pin1112Start ? kEnabled : kDisabled;
    rep[QStringLiteral("QRLabel22")].Text = shown.SpindleTest ? kEnabled : kDisabled;
    rep[QStringLiteral("QRLabel23")].Text = shown.SelfTest ? kEnabled : kDisabled;
  }
}

void FillDigitalInputs(TQuickRep& rep, int language) {
  // Input list i and level list i belong to the same signal row, so the two arrays are read with
  // one index.
  FilledDialog<TDig_eing> d(Dig_eing);
  const QComboBox* inputs[5] = {d->ComboBox1, d->ComboBox2, d->ComboBox3, d->ComboBox4, d->ComboBox5};
  const QComboBox* levels[5] = {d->ComboBox11, d->ComboBox12, d->ComboBox13, d->ComboBox14, d->ComboBox15};
  for (int i = 0; i < 5; ++i) {
    rep[Name("QRLabelNr", i + 1)].Text = Shown(inputs[i]);
    rep[Name("QRLabelH", i + 1)].Text = Shown(levels[i]);
  }
  // The curve-address rows, where the converter has them; the reserved row never.
  const QComboBox* address[4] = {d->ComboBoxS1, d->ComboBoxS2, d->ComboBoxS3, d->ComboBoxS4};
  const QComboBox* addressLevels[4] = {d->ComboBoxS11, d->ComboBoxS12, d->ComboBoxS13, d->ComboBoxS14};
  const QString notUsed = Tr(language, "nicht belegt", "not used");
  for (int i = 0; i < 5; ++i) {
    // Row index 4 is the reserved row and has no control, so it always prints the not-used text.
    // An address row whose list is hidden prints that text as well.
    const bool shown = i < 4 && !address[i]->isHidden();
    rep[Name("QRLabelNrS", i + 1)].Text = shown ? Shown(address[i]) : notUsed;
    rep[Name("QRLabelSH", i + 1)].Text = shown ? Shown(addressLevels[i]) : notUsed;
  }
}

void FillRelays(TQuickRep& rep) {
  FilledDialog<TDig_aus> d(Dig_aus);
  // The dialog's Labels, Functions and States arrays are indexed with the same k as the report
  // rows.
  for (int k = 0; k < kRelayRows; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // Relays the converter does not have print as empty rows.
    const bool shown = !d->Labels[i]->isHidden();
    rep[Name("QRLabelR", k + 1)].Text = shown ? d->Labels[i]->text() : QString();
    rep[Name("QRLabelC", k + 1)].Text = shown ? Shown(d->Functions[i]) : QString();
    rep[Name("QRLabelCH", k + 1)].Text = shown ? Shown(d->States[i]) : QString();
  }
}

void FillAnalogInputs(TQuickRep& rep, int language) {
  // The type code chooses which analog-inputs dialog is read; 0873 and 0918 types both read the
  // 0918 dialog.
  const QString type = Link().TypeCode();
  auto field = [&rep](const char* name) -> QString& { return rep[QString::fromLatin1(name)].Text; };
  using kavex::types::AnalogInputsDialog;
  const AnalogInputsDialog dialog = kavex::types::TypeOf(type).analogInputs;
  if (dialog == AnalogInputsDialog::An0743) {
    FilledDialog<TAn_eing_0743> d(An_eing_0743);
    // This dialog fills no input column, so both third-column fields are blanked.
    field("QRLabel100").clear();
    field("QRLabel101").clear();
    // Only when the external input is checked does its input list print; otherwise the front
    // potentiometer is named and the input field is left empty.
    if (d->An1_1->isChecked()) {
      field("QRLabel88") = Tr(language, "Externer Analogeingang aktiv", "External analog input active");
      field("QRLabel89") = Shown(d->ComboBox5);
    } else {
      field("QRLabel88") = Tr(language, "Frontpoti aktiv", "Frontpoti active");
      field("QRLabel89").clear();
    }
    field("QRLabel90") = Tr(language, "Variolast", "Varioload");
    // The word holds the shown value times 10: a word of 750 with a spin value of 75 prints "75%".
    field("QRLabel91") = StoredOrShown(ParamImage.General.AnalogInputs.AnInVarioload, d->SpinEdit1->value(), 10,
                                       QStringLiteral("%"), language);
  } else if (dialog == AnalogInputsDialog::An0873 || dialog == AnalogInputsDialog::An0918) {
    FilledDialog<TAn_eing_0918> d(An_eing_0918);
    field("QRLabel88") = Tr(language, "Solldrehzahl", "Duty speed");
    field("QRLabel89") = Shown(d->ComboBox1);
    field("QRLabel100") = Shown(d->ComboBox1_1);
    field("QRLabel90") = Tr(language, "Ref. Variolast", "Ref. varioload");
    field("QRLabel91") = Shown(d->ComboBox2);
    field("QRLabel101") = Shown(d->ComboBox2_1);
  } else {
    // A converter without analog inputs.
    for (const char* name : {"QRLabel88", "QRLabel89", "QRLabel100", "QRLabel90", "QRLabel91", "QRLabel101"})
      field(name).clear();
  }
}

void FillAnalogOutputs(TQuickRep& rep, int language) {
  // Every signal first defaults to not used; the loop below overwrites that where an output
  // carries the signal.
  FilledDialog<TAn_ausg> d(An_ausg);
  for (int s = 0; s < kOutputSignals; ++s) {
    rep[Name("QRLabel", 123 + s)].Text = Shown(d->Scales[static_cast<std::size_t>(s)]);
    rep[Name("QRLabel", 115 + s)].Text = Tr(language, "nicht belegt", "not used");
  }
  // The outputs the converter has, as the dialog shows them; a signal on two
  // outputs names the higher one.
  const QString output = Tr(language, "Analog Ausgang %1", "Analog output %1");
  for (int s = 0; s < kOutputSignals; ++s)
    for (int o = 0; o < io::kAnOutCount; ++o) {
      const auto oi = static_cast<std::size_t>(o);
      // Output 0 always counts as present; later outputs count only while their panel is visible.
      const bool present = o == 0 || !d->Panels[oi]->isHidden();
      if (present && d->Outputs[oi][static_cast<std::size_t>(s)]->isChecked())
        rep[Name("QRLabel", 115 + s)].Text = output.arg(o + 1);
    }
}

void FillDelays(TQuickRep& rep, int language) {
  // The four spin boxes and the four stored words are paired by index and print to rows 138..141.
  FilledDialog<TVerzoeg> d(Verzoeg);
  const TSpinEdit* spins[4] = {d->SpinEdit1, d->SpinEdit2, d->SpinEdit3, d->SpinEdit4};
  const TDelaysBlock& delays = ParamImage.General.Delays;
  const std::uint16_t words[4] = {delays.DelayOverload, delays.DelayOvertempConv, delays.DelayOvertempSpindle,
                                  delays.DelayRs232};
  // io::kDelayScale relates the spin value to the stored word, so a word the spin box cannot show
  // prints through StoredValueText.
  for (int i = 0; i < 4; ++i)
    rep[Name("QRLabel", 138 + i)].Text =
        StoredOrShown(words[i], spins[i]->value(), io::kDelayScale, QStringLiteral(" s"), language);
}

}  // namespace

// The value is widened before it is multiplied, so the result is not limited to 16 bits: stored
// 2400 prints as 24000 with the locale's separator.
QString SpeedText(std::uint16_t speedBy10) { return LocalFormat.toString(static_cast<qlonglong>(speedBy10) * 10); }

// All kCurveRows rows are written on every fill. An unused curve gets the notUsed name and four
// empty strings, so old values never remain.
void FillCurves(TQuickRep& rep, const TParameterImage& image, const QString& notUsed) {
  for (int n = 1; n <= kCurveRows; ++n) {
    const TCurveRecord& curve = image.Curve(n);
    QString fields[4];
    QString name = notUsed;
    if (CurveIsUsed(curve)) {
      name = FixedText(curve.SpindleName);
      fields[0] = SpeedText(curve.MinSpeed);
      fields[1] = SpeedText(curve.MaxSpeed);
      // Option bit 0 fills column 3 (temperature sensor) and bit 1 fills column 4 (speed sensor),
      // matching the layout's column heads.
      fields[2] = (curve.Options & 1u) ? kEnabled : kDisabled;
      fields[3] = (curve.Options & 2u) ? kEnabled : kDisabled;
    }
    rep[CurveNameField(n)].Text = name;
    for (int c = 1; c <= 4; ++c) rep[CurveField(n, c)].Text = fields[c - 1];
  }
}

void FillHours(TQuickRep& rep, const TParameterImage& image) {
  // The converter's counters in the order 0-40 %, 40-80 %, 80-100 %, total;
  // its total prints as stored.
  const TOperatingHours& converter = image.ConverterHours();
  rep[QStringLiteral("Umfges")].Text = fetchwords(converter.Counter[3]);
  rep[QStringLiteral("Umf30")].Text = fetchwords(converter.Counter[0]);
  rep[QStringLiteral("Umf60")].Text = fetchwords(converter.Counter[1]);
  rep[QStringLiteral("Umf100")].Text = fetchwords(converter.Counter[2]);
  // A spindle's total is the sum of its bands, not its stored total.
  for (int n = 1; n <= kCurveRows; ++n) {
    const TOperatingHours& hours = image.Curve(n).SpindleHours;
    rep[SpindleHoursField(n, 0)].Text = fetchwords(BandTotal(hours));
    for (int b = 0; b < 3; ++b) rep[SpindleHoursField(n, b + 1)].Text = fetchwords(hours.Counter[b]);
  }
}

void FillErrors(TQuickRep& rep, const TParameterImage& image) {
  const TErrorHistory& history = image.ErrorHistory();
  for (int r = 1; r <= kErrorRows; ++r) {
    const int i = r - 1;
    // The stored spindle index counts from 0 and prints from 1: a stored 0 prints as 1.
    rep[Name("QRLabelSp", r)].Text = QString::number(int{history.Spindle[i]} + 1);
    rep[Name("QRLabelU", r)].Text = fetchwords(history.Hours[i], history.Minutes[i]);
    for (int c = 1; c <= kErrorColumns; ++c) {
      // ClassBit maps report column c to a bit of the stored error word; the cell turns
      // kCellActive when that bit is set and kCellLight otherwise.
      const bool set = (history.ErrorBits[i] >> Tstatistikf::ClassBit(c - 1)) & 1u;
      rep[ErrorCell(r, c)].Fill = set ? kCellActive : kCellLight;
    }
  }
  for (int c = 1; c <= kErrorColumns; ++c)
    rep[Name("QRLabelW", c)].Text = QString::number(image.ErrorCount()[Tstatistikf::ClassBit(c - 1)]);
}

void FillReport(TQuickRep& rep, int language) {
  FillGeneral(rep, language);
  FillHours(rep, ParamImage);
  FillDigitalInputs(rep, language);
  FillRelays(rep);
  FillAnalogInputs(rep, language);
  FillAnalogOutputs(rep, language);
  FillDelays(rep, language);
  // The error page comes from the image; the dialog's fill runs as it would
  // on its next opening.
  { FilledDialog<Tstatistikf> errors(statistikf); }
  // The error grid and its counts are read from the image, not from the dialog that was just
  // activated.
  FillErrors(rep, ParamImage);
}

}  // namespace kavex::report
