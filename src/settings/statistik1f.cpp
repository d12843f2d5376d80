/*
 * Shows the error history from the parameter image as a grid. Each history entry gets a row with
 * its time and spindle, each error class gets a lamp column, and each class has a counter below.
 * The constructor places the fixed items and then calls FormCreate for the per-row and per-class
 * widgets. Activation sets the language's texts, and Fill_leds reads the image into them. The red
 * button clears the history and counters in the image and redraws. The two hidden lights only hold
 * the lit and unlit colours that the lamps copy.
 */
#include "settings/statistik1f.h"

#include <QPainter>
#include <algorithm>

#include "common/paramimage.h"
#include "platform/msgbox.h"
#include "services/messages.h"
#include "services/services.h"
#include "settings/hourstext.h"

Tstatistikf* statistikf = nullptr;

namespace {

// A label whose text runs upwards, for the narrow column heads.
class RotatedLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.translate(0, height());
    // The painter moves to the bottom-left corner and turns by -90 degrees, so the text runs
    // bottom to top. The drawing rectangle swaps width and height because the axes are turned.
    p.rotate(-90);
    p.drawText(QRect(0, 0, height(), width()), Qt::AlignLeft | Qt::AlignVCenter, text());
  }
};

struct ClassTexts {
  const char* german;
  const char* english;
};
// Entry c heads lamp column c; which bit of a history word that column reads comes from
// ClassBit(c).
constexpr ClassTexts kClassHeads[Tstatistikf::kClasses] = {
    {"Überlast", "overload"},
    {"Übertem. Umformer", "overtemp convert."},
    {"Übertemp. Spindel", "overtemp  spindle"},
    {"Übertemp Umf. od. Spin.", "overtemp conv. or spin."},
    {"Übersp. aus", "overvo. off"},
    {"Untersp. aus", "undervo. off"},
    {"Untersp. stop", "undervo. stop"},
    {"Endstufe abgeschaltet", "power stage off      "},
    {"Not Aus", "em.stop"},
    {"ohne Spindel/Kabel", "no spindle/cable  "},
    {"Timeout RS232", "tmeout RS232"},
    {"Erdschluss", "gnd short."},
    {"Encoder Error", "Encoder Error"},
};

// Grid geometry on Panel2; the row labels take the first kLampX pixels, room
// for "Aktueller Fehler:" in the window's font.
constexpr int kShift = 24;
constexpr int kTimeX = 545 + kShift;
constexpr int kSpindleX = 652 + kShift;
constexpr int kEditY = 237;
constexpr int kLampX = 97 + kShift;
constexpr int kLampY = 240;
// Lamps, edits and row labels share this pitch, so row i lines up across the grid.
constexpr int kRowPitch = 24;
constexpr int kColStep = 35;
constexpr int kCountX = 87 + kShift;
constexpr int kCountY = 624;
constexpr int kHeadX = 98 + kShift;
constexpr int kWidth = 710 + kShift;

}  // namespace

Tstatistikf::Tstatistikf() : KavexForm(QStringLiteral("statistikf")) {
  SetCaption(QStringLiteral("Statistik"));
  KeyPreview = true;
  setFixedSize(kWidth, 690);

  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFrameShape(QFrame::StyledPanel);
  Panel2->setGeometry(0, 0, kWidth, 690);

  LMDLight1 = new kavex::TLight(Panel2);
  LMDLight1->setObjectName(QStringLiteral("LMDLight1"));
  LMDLight1->SetLightColor(Qt::red);
  // LMDLight1 holds the colour of a lit lamp and LMDLight2 that of an unlit one (an invalid
  // QColor); neither is shown.
  LMDLight1->hide();
  LMDLight2 = new kavex::TLight(Panel2);
  LMDLight2->setObjectName(QStringLiteral("LMDLight2"));
  LMDLight2->SetLightColor(QColor());
  LMDLight2->hide();

  for (int i = 0; i < kRows; ++i) {
    // Row 0 is the current error; row i is labelled -i.
    auto* l = new QLabel(i == 0 ? QStringLiteral("Aktueller Fehler") : QStringLiteral("       -%1").arg(i), Panel2);
    l->setObjectName(i == 0 ? QStringLiteral("Label20") : QStringLiteral("ErrorRow_%1").arg(i));
    l->setGeometry(2, kLampY + kRowPitch * i, kLampX - 4, 20);
    RowLabels[static_cast<std::size_t>(i)] = l;
  }
  Label20 = RowLabels[0];

  Label49 = new QLabel(QStringLiteral("Umformer hh:mm      Spindel Nr."), Panel2);
  Label49->setObjectName(QStringLiteral("Label49"));
  Label49->setGeometry(kTimeX, kEditY - 38, 160, 34);
  Label49->setWordWrap(true);

  Label1 = new QLabel(QStringLiteral("Error count:"), Panel2);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(4, kCountY, kCountX - 6, 15);

  for (int c = 0; c < kClasses; ++c) {
    auto* head = new RotatedLabel(QString::fromUtf8(kClassHeads[c].german), Panel2);
    head->setObjectName(QStringLiteral("ErrorHead_%1").arg(c));
    // A head height of kLampY - 8 (232 px) ends the turned text above the first lamp row.
    head->setGeometry(kHeadX + kColStep * c, 1, 24, kLampY - 8);
    ColumnHeads[static_cast<std::size_t>(c)] = head;
  }

  Panel4 = new kavex::TPanel(Panel2);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->setText(QStringLiteral("Fehler zurücksetzen"));
  Panel4->SetColor(Qt::red);
  Panel4->setGeometry(kTimeX, kCountY + 4, 150, 26);
  Passoverbtn2 = new kavex::TPanel(Panel2);
  Passoverbtn2->setObjectName(QStringLiteral("Passoverbtn2"));
  Passoverbtn2->setText(QStringLiteral("ESC"));
  Passoverbtn2->setGeometry(kTimeX, kCountY + 36, 60, 24);
  connect(Panel4, &QAbstractButton::clicked, this, &Tstatistikf::Panel4Click);
  connect(Passoverbtn2, &QAbstractButton::clicked, this, &Tstatistikf::Passoverbtn2Click);

  // FormCreate uses Panel2, Panel4 and LMDLight2, so it must run after they exist.
  FormCreate();
}

void Tstatistikf::FormCreate() {
  ErrorTimeEdits.clear();
  ErrorLeds.clear();
  ErrorCountLabels.clear();
  for (int i = 0; i < kRows; ++i) {
    auto* time = new QLineEdit(Panel2);
    time->setObjectName(QStringLiteral("ErrorTime_%1").arg(i));
    time->setGeometry(kTimeX, kEditY + kRowPitch * i, 73, 21);
    time->setReadOnly(true);
    auto* spindle = new QLineEdit(Panel2);
    spindle->setObjectName(QStringLiteral("ErrorSpindle_%1").arg(i));
    spindle->setGeometry(kSpindleX, kEditY + kRowPitch * i, 38, 21);
    spindle->setReadOnly(true);
    ErrorTimeEdits.push_back(time);
    // Time and spindle edits alternate: row i's time is at 2i and its spindle at 2i + 1, which is
    // how Fill_leds reads them.
    ErrorTimeEdits.push_back(spindle);
  }
  for (int i = 0; i < kRows; ++i)
    for (int c = 0; c < kClasses; ++c) {
      auto* lamp = new kavex::TLight(Panel2);
      lamp->setObjectName(QStringLiteral("ErrorLed_%1_%2").arg(i).arg(c));
      lamp->SetShape(kavex::TLight::Shape::Rectangle);
      lamp->setGeometry(kLampX + kColStep * c, kLampY + kRowPitch * i, 20, 20);
      lamp->SetLightColor(LMDLight2->LightColor());
      // The order is row-major: the lamp of row i, column c sits at kClasses * i + c.
      ErrorLeds.push_back(lamp);
    }
  for (int c = 0; c < kClasses; ++c) {
    auto* count = new QLabel(QStringLiteral("0"), Panel2);
    count->setObjectName(QStringLiteral("ErrorCount_%1").arg(c));
    count->setFrameStyle(QFrame::Panel | QFrame::Raised);
    count->setAlignment(Qt::AlignCenter);
    QFont small = count->font();
    small.setPointSize(5);
    count->setFont(small);
    count->setGeometry(kCountX + kColStep * c, kCountY, 35, 15);
    ErrorCountLabels.push_back(count);
  }
  Panel4->show();
}

QString Tstatistikf::fetchwords(std::uint16_t hours, std::uint16_t minutes) {
  return kavex::fetchwords(hours, minutes);
}

void Tstatistikf::Fill_leds() {
  const TErrorHistory& history = ParamImage.ErrorHistory();
  for (int i = 0; i < kRows; ++i) {
    const std::uint16_t bits = history.ErrorBits[i];
    for (int c = 0; c < kClasses; ++c) {
      // For example, bits 0x0009 light the columns whose ClassBit is 0 or 3.
      const bool lit = (bits >> ClassBit(c)) & 1u;
      kavex::TLight* lamp = ErrorLeds[static_cast<std::size_t>(kClasses * i + c)];
      lamp->SetLightColor(lit ? LMDLight1->LightColor() : LMDLight2->LightColor());
      lamp->SetActive(lit);
    }
    ErrorTimeEdits[static_cast<std::size_t>(2 * i)]->setText(fetchwords(history.Hours[i], history.Minutes[i]));
    // The spindle is stored from 0 and shown from 1, so a stored 0 shows "1".
    ErrorTimeEdits[static_cast<std::size_t>(2 * i + 1)]->setText(QString::number(int{history.Spindle[i]} + 1));
  }
  for (int c = 0; c < kClasses; ++c) {
    // The counters are indexed by class bit, not by column.
    const QString text = QString::number(ParamImage.ErrorCount()[ClassBit(c)]);
    QLabel* count = ErrorCountLabels[static_cast<std::size_t>(c)];
    count->setText(text);
    // The tooltip repeats the count in the tooltip's own font, which is easier to read than the
    // 5-point label text.
    count->setToolTip(text);
  }
}

void Tstatistikf::FormActivate() {
  const bool english = kavex::services::Language() == 1;
  Label20->setText(english ? QStringLiteral("latest error:") : QStringLiteral("Aktueller Fehler:"));
  Label49->setText(english ? QStringLiteral("converter hh:mm      spindle nr.")
                           : QStringLiteral("Umformer hh:mm      Spindel Nr."));
  Panel4->setText(english ? QStringLiteral("reset errors") : QStringLiteral("Fehler zurücksetzen"));
  // The encoder column keeps its one name in both languages.
  for (int c = 0; c < kClasses - 1; ++c)
    ColumnHeads[static_cast<std::size_t>(c)]->setText(
        QString::fromUtf8(english ? kClassHeads[c].english : kClassHeads[c].german));
  SetCaption(english ? QStringLiteral("Statistics") : QStringLiteral("Statistik"));
  // This is cleared on each activation, so ESC warns only about a reset made since the form was
  // last activated.
  ErrorsReset = 0;
  Fill_leds();
}

void Tstatistikf::Panel4Click() {
  ErrorsReset = 1;
  TErrorHistory& history = ParamImage.ErrorHistory();
  // Assigning a value-initialised history replaces every row's bits, time and spindle with their
  // defaults.
  history = TErrorHistory{};
  std::fill(std::begin(ParamImage.ErrorCount()), std::end(ParamImage.ErrorCount()), std::uint16_t{0});
  kavex::services::MarkModified();
  // Redraws at once from the cleared image.
  Fill_leds();
}

void Tstatistikf::Passoverbtn2Click() {
  if (ErrorsReset == 1) {
    TMessageCatalogue& msg = kavex::services::Msg();
    // The message only informs; its answer is ignored and the form closes either way.
    msg.ShowMsg(msg.MsgErrorListCleared, msg.MsgCaptionAttention, kavex::MB_ICONEXCLAMATION);
  }
  Close();
}

void Tstatistikf::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  // Unlike the ESC button, the key closes without the warning, even after a reset, and the key is
  // not cleared.
  if (key == kavex::VK_ESCAPE) Close();
}
