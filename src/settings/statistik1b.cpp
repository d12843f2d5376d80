/*
 * Builds the operating-hours dialog on a grid and ties each of its 68 time edits to one counter of
 * the parameter image through edits_, which is kept in storing order. Each activation sets the
 * texts for the language and refills every edit from the image, recording the text and the pair it
 * showed. While the user types, a band edit recomputes its spindle's total, and every edit
 * refreshes its stored-value mark. OK parses all edits first and writes the image only when each
 * one holds a time. The reset buttons change only the texts, so the counters change only on OK.
 */
#include "settings/statistik1b.h"

#include <QGridLayout>

#include "common/paramimage.h"
#include "services/services.h"
#include "settings/hourstext.h"
#include "settings/valueentry.h"

Tstatistikb* statistikb = nullptr;

namespace {
const QString kZero = QStringLiteral("00:00");
}  // namespace

Tstatistikb::Tstatistikb() : SettingsForm(QStringLiteral("statistikb")) {
  SetCaption(QStringLiteral("Betriebsstunden"));
  KeyPreview = true;
  kavex::FormLayout f(this, 6);
  QGridLayout* grid = f.Grid();
  auto add = [&](auto* w, const char* name, const QString& text, int row, int col, int span = 1) {
    w->setObjectName(QString::fromLatin1(name));
    // The requires-expression sets the text only on widgets that have setText, so one helper
    // places labels, buttons and panels alike.
    if constexpr (requires { w->setText(text); }) w->setText(text);
    grid->addWidget(w, row, col, 1, span);
    return w;
  };
  auto label = [&](const char* name, const QString& text, int row, int col, int span = 1) {
    return add(new QLabel(this), name, text, row, col, span);
  };
  auto edit = [&](const QString& name, int row, int col) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(16);
    grid->addWidget(e, row, col);
    return e;
  };

  Label33 = label("Label33", QStringLiteral("Betriebsstundenanzeige"), 0, 0, 6);
  const char* loadNames[3] = {"Label46", "Label47", "Label48"};
  for (int i = 0; i < 3; ++i)
    LoadLabels[static_cast<std::size_t>(i)] = label(loadNames[i], QStringLiteral("Last"), 1, 1 + i);
  Label2 = label("Label2", QStringLiteral("0%- 40% "), 2, 1);
  Label39 = label("Label39", QStringLiteral("40%-80%"), 2, 2);
  Label40 = label("Label40", QStringLiteral("80%-100% "), 2, 3);
  Label41 = label("Label41", QStringLiteral("gesamt"), 2, 4);
  const char* unitNames[4] = {"Label42", "Label43", "Label44", "Label45"};
  for (int i = 0; i < 4; ++i)
    UnitLabels[static_cast<std::size_t>(i)] = label(unitNames[i], QStringLiteral("hh:mm"), 3, 1 + i);

  Label1 = label("Label1", QStringLiteral("Betriebsstunden Umformer "), 4, 0);
  Umf30 = edit(QStringLiteral("Umf30"), 4, 1);
  Umf60 = edit(QStringLiteral("Umf60"), 4, 2);
  Umf100 = edit(QStringLiteral("Umf100"), 4, 3);
  Umfges = edit(QStringLiteral("Umfges"), 4, 4);
  ResetUmf = add(new QPushButton(this), "ResetUmf", QStringLiteral("Reset"), 4, 5);
  ResetUmf->setAutoDefault(false);
  connect(ResetUmf, &QAbstractButton::clicked, this, &Tstatistikb::ResetUmfClick);

  Label3 = label("Label3", QStringLiteral("Betriebsstunden Spindeln:"), 5, 0, 6);
  for (int n = 1; n <= kSpindles; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    const int row = 5 + n;
    SpindleLabels[i] = new QLabel(QStringLiteral("Spindel %1").arg(n), this);
    // n + 3 names the labels Label4 for spindle 1 up to Label19 for spindle 16.
    SpindleLabels[i]->setObjectName(QStringLiteral("Label%1").arg(n + 3));
    grid->addWidget(SpindleLabels[i], row, 0);
    Spin30[i] = edit(QStringLiteral("Spin30_%1").arg(n), row, 1);
    Spin60[i] = edit(QStringLiteral("Spin60_%1").arg(n), row, 2);
    Spin100[i] = edit(QStringLiteral("Spin100_%1").arg(n), row, 3);
    Spinges[i] = edit(QStringLiteral("Spinges_%1").arg(n), row, 4);
    ResetS[i] = new QPushButton(QStringLiteral("Reset"), this);
    ResetS[i]->setObjectName(QStringLiteral("ResetS%1").arg(n));
    ResetS[i]->setAutoDefault(false);
    grid->addWidget(ResetS[i], row, 5);
    // n is captured by value, so each Reset button resets its own spindle.
    connect(ResetS[i], &QAbstractButton::clicked, this, [this, n] { ResetSpindle(n); });
  }

  // The spindle rows are 6..21, so the bottom buttons take row 22.
  const int last = 6 + kSpindles;
  Panel3 = add(new kavex::TPanel(this), "Panel3", QStringLiteral("Alle Zeiten Zurücksetzen"), last, 0, 2);
  Button1 = add(new QPushButton(this), "Button1", QStringLiteral("OK"), last, 3);
  Button1->setAutoDefault(false);
  Passoverbtn2 = add(new kavex::TPanel(this), "Passoverbtn2", QStringLiteral("ESC"), last, 5);
  connect(Panel3, &QAbstractButton::clicked, this, &Tstatistikb::Panel3Click);
  connect(Button1, &QAbstractButton::clicked, this, &Tstatistikb::Button1Click);
  connect(Passoverbtn2, &QAbstractButton::clicked, this, &Tstatistikb::Passoverbtn2Click);

  // Storing order: converter total and bands, then each spindle's total and bands.
  edits_.push_back({Umfges, 0, 3, {}, {}, {}});
  edits_.push_back({Umf30, 0, 0, {}, {}, {}});
  edits_.push_back({Umf60, 0, 1, {}, {}, {}});
  edits_.push_back({Umf100, 0, 2, {}, {}, {}});
  // Spindle n's four entries land at indices 4n..4n+3, with its total first; ShowSpindleTotal
  // depends on this layout.
  for (int n = 1; n <= kSpindles; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    edits_.push_back({Spinges[i], n, 3, {}, {}, {}});
    edits_.push_back({Spin30[i], n, 0, {}, {}, {}});
    edits_.push_back({Spin60[i], n, 1, {}, {}, {}});
    edits_.push_back({Spin100[i], n, 2, {}, {}, {}});
    // Only the band edits are connected here: typing into a total leaves its bands alone, but a
    // band change overwrites the total.
    for (QLineEdit* band : {Spin30[i], Spin60[i], Spin100[i]})
      connect(band, &QLineEdit::textChanged, this, [this, n] { ShowSpindleTotal(n); });
  }
  // This is connected last and to all 68 edits, totals included, so a total rewritten by
  // ShowSpindleTotal also gets its mark refreshed.
  for (HoursEdit& e : edits_) connect(e.edit, &QLineEdit::textChanged, this, [this] { ShowMarks(); });
}

QString Tstatistikb::fetchwords(std::uint16_t hours, std::uint16_t minutes) {
  return kavex::fetchwords(hours, minutes);
}

THoursCounter& Tstatistikb::Target(int slot, int counter) {
  // Slot 0 is the converter's set and slot n is the spindle hours kept in curve n; counter 3 is
  // the total.
  TOperatingHours& set = slot == 0 ? ParamImage.ConverterHours() : ParamImage.Curve(slot).SpindleHours;
  return set.Counter[counter];
}

void Tstatistikb::Fill(HoursEdit& e, const THoursCounter& pair, const THoursCounter& stored) {
  e.filledPair = pair;
  e.filledText = kavex::fetchwords(pair);
  e.edit->setText(e.filledText);
  const bool asStored = stored.Hours == pair.Hours && stored.Minutes == pair.Minutes;
  // The note is made only when data is present and the pair shown differs from the pair stored.
  // For example, a spindle total stored as 10:00 whose bands sum to 9:30 shows 9:30, with a note
  // built from 10:00.
  e.note = DataPresent && !asStored
               ? kavex::SumShownNote(kavex::fetchwords(stored), e.filledText, kavex::services::Language())
               : QString();
  kavex::settings::MarkStoredValue(*e.edit, e.note);
}

void Tstatistikb::fillstform() {
  // This blocks ShowSpindleTotal while filling. The total is filled before its bands, and each
  // band's setText would otherwise rewrite the total from band edits that are not yet refilled.
  filling_ = true;
  for (HoursEdit& e : edits_) {
    // A spindle's total is the sum of its bands: it shows that sum and OK
    // stores it, whatever total was stored (the field is marked while the
    // two differ). The converter's total and every band show their pair as
    // stored.
    const bool spindleTotal = e.slot != 0 && e.counter == 3;
    const THoursCounter& stored = Target(e.slot, e.counter);
    Fill(e, spindleTotal ? kavex::BandTotal(ParamImage.Curve(e.slot).SpindleHours) : stored, stored);
  }
  filling_ = false;
}

void Tstatistikb::ShowMarks() {
  for (HoursEdit& e : edits_)
    kavex::settings::MarkStoredValue(*e.edit, e.edit->text() == e.filledText ? e.note : QString());
}

std::optional<THoursCounter> Tstatistikb::PairOf(const HoursEdit& e) {
  const QString text = e.edit->text();
  // Returning the filled pair, not a parse of its text, makes an unchanged edit store exactly what
  // was read.
  if (text == e.filledText) return e.filledPair;
  return kavex::ParseHoursText(text);
}

void Tstatistikb::ShowSpindleTotal(int n) {
  if (filling_ || n < 1 || n > kSpindles) return;
  // Spindle n's total, then its three bands, in storing order.
  const auto total = static_cast<std::size_t>(4 * n);
  TOperatingHours bands{};
  for (std::size_t j = total + 1; j < total + 4; ++j) {
    const auto pair = PairOf(edits_[j]);
    if (!pair) return;  // a band still being typed: the total stays as it is
    bands.Counter[edits_[j].counter] = *pair;
  }
  // This setText fires textChanged on the total, which refreshes the marks.
  edits_[total].edit->setText(kavex::fetchwords(kavex::BandTotal(bands)));
}

bool Tstatistikb::savestform() {
  // There are two passes: every text is parsed before any counter is written, so one bad entry
  // leaves the whole image untouched.
  std::vector<THoursCounter> pairs;
  pairs.reserve(edits_.size());
  for (const HoursEdit& e : edits_) {
    const auto pair = PairOf(e);
    if (!pair) {
      kavex::settings::RefuseValue(e.edit, kavex::NotHoursText(e.edit->text(), kavex::services::Language()));
      // Returning false keeps the dialog open in Button1Click.
      return false;
    }
    pairs.push_back(*pair);
  }
  // pairs[i] belongs to edits_[i]; both are in storing order.
  for (std::size_t i = 0; i < edits_.size(); ++i) Target(edits_[i].slot, edits_[i].counter) = pairs[i];
  return true;
}

void Tstatistikb::FormActivate() {
  const bool english = kavex::services::Language() == 1;
  Label33->setText(english ? QStringLiteral("running hours display") : QStringLiteral("Betriebsstundenanzeige"));
  Label41->setText(english ? QStringLiteral("total") : QStringLiteral("gesamt"));
  Label1->setText(english ? QStringLiteral("running hours converter ") : QStringLiteral("Betriebsstunden Umformer "));
  Label3->setText(english ? QStringLiteral("running hours spindles:") : QStringLiteral("Betriebsstunden Spindeln:"));
  // The band and unit labels keep the same text in both languages, so they are not set here.
  for (QLabel* l : LoadLabels) l->setText(english ? QStringLiteral("laod") : QStringLiteral("Last"));
  for (int n = 1; n <= kSpindles; ++n)
    SpindleLabels[static_cast<std::size_t>(n - 1)]->setText(
        (english ? QStringLiteral("spindle %1") : QStringLiteral("Spindel %1")).arg(n));
  Panel3->setText(english ? QStringLiteral("reset all times") : QStringLiteral("Alle Zeiten Zurücksetzen"));
  SetCaption(english ? QStringLiteral("Running hours") : QStringLiteral("Betriebsstunden"));
  // Refilling on each activation replaces any edits not stored with OK by the image's values.
  fillstform();
}

void Tstatistikb::Button1Click() {
  // Without data, OK does nothing and the dialog stays open.
  if (!DataPresent) return;
  if (!savestform()) return;
  // The image is marked modified only after every counter has been stored.
  kavex::services::MarkModified();
  Close();
}

void Tstatistikb::ResetUmfClick() {
  // Only the texts change here; the counters reach the image when OK stores them.
  for (QLineEdit* e : {Umf30, Umf60, Umf100, Umfges}) e->setText(kZero);
}

void Tstatistikb::ResetSpindle(int n) {
  if (n < 1 || n > kSpindles) return;
  const auto i = static_cast<std::size_t>(n - 1);
  // The band resets fire ShowSpindleTotal, which writes the total again from the three bands once
  // all of them read as times.
  for (QLineEdit* e : {Spinges[i], Spin30[i], Spin60[i], Spin100[i]}) e->setText(kZero);
}

void Tstatistikb::Panel3Click() {
  for (HoursEdit& e : edits_) e.edit->setText(kZero);
  // The image is marked modified at once, although its counters change only when OK stores the
  // zeroed texts.
  kavex::services::MarkModified();
}
