// Every field that stores a typed number, as a user types into it in the
// German and the English interface, on a German and an English system: what
// is stored is the number meant in the interface's language (as its field
// takes it: whole, within its range, scaled to its word), or the text is
// refused where the user sees it and nothing changes. The fields whose
// numbers go to the converter (every set-value field, found there) are tried
// against the simulated converter in monitor/test_typed_set_values.cpp.
#include <QApplication>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <functional>

#include "common/curverecord.h"
#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "curves/curvefile.h"
#include "curves/curvevalues.h"
#include "curves/sp_1.h"
#include "link/converterlink.h"
#include "settings/an_eing_0743.h"
#include "settings/ident1.h"
#include "settings/settings_fixture.h"
#include "settings/verzoeg1.h"
#include "support/core/linkseam.h"
#include "support/typed_inputs.h"

namespace {
namespace typed_numbers_test {

namespace {

// What came of a typed text: refused where the user sees it, or the value
// stored (in the field's unit).
struct Outcome {
  bool refused = false;
  double value = 0;
};

class TypedNumbersTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    saved_ = QLocale();
    ASSERT_TRUE(folder_.isValid());
    kavex::SetCurveFolder(folder_.path());
  }
  void TearDown() override {
    if (Formkennlinien->isVisible()) Formkennlinien->Hide();
    kavex::SetCurveFolder(QString());
    CurveFileName.clear();
    typed::Use({0, "de_DE"});
    QLocale::setDefault(saved_);
    TakeUserLocale();
    SettingsTest::TearDown();
  }

  // What the table's rows call.
 public:
  // The image of a read converter of `type`.
  static void Image(const char* type) {
    ParamImage = FilledImage();
    ParamImage.General.Delays.DelayOverload = 3 * 256;
    ParamImage.General.AnalogInputs.AnInVarioload = 250;
    ParamImage.SerialNo() = 4711;
    ParamImage.SpeedPreset()[0] = 1234;
    ParamImage.General.Options.ProfibusAddress = 42;
    kavex::MakeGeneralBlockSums(ParamImage);
    DataPresent = 1;
    SetType(type);
  }

  // Types `text` into `field` as a user does: a click, all selected, the keys.
  static void TypeInto(QWidget* field, const QString& text) {
    QApplication::setActiveWindow(field->window());
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 5000));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }

  // A number box of a settings dialog: typed, left with Tab, OK; the word it
  // edits afterwards in the box's unit.
  Outcome InDialog(QWidget* opener, const char* box, const std::function<double()>& stored, const QString& text) {
    Outcome out;
    const double before = stored();
    EXPECT_TRUE(OpenWith(opener, [&](kavex::KavexForm* f) {
      auto* spin = f->findChild<kavex::NumberSpinBox*>(QLatin1String(box));
      ASSERT_NE(spin, nullptr);
      ASSERT_NO_FATAL_FAILURE(TypeInto(spin, text));
      QTest::keyClick(spin, Qt::Key_Tab);
      out.refused =
          spin->palette().color(QPalette::Base) == kavex::NumberSpinBox::RefusalColor() && !spin->Mark().isEmpty();
      Click(f->findChild<QPushButton*>(QStringLiteral("Button1")));
    }));
    out.value = stored();
    if (out.refused) {
      EXPECT_EQ(out.value, before) << "a refused text changed the word";
    }
    return out;
  }

  // A speed preset of the main window: typed, Enter.
  Outcome Preset(const QString& text) {
    ShowMainWindow();
    QApplication::setActiveWindow(Formstart);
    QTest::keyClick(Formstart, Qt::Key_S);  // shows the presets
    const std::uint16_t before = ParamImage.SpeedPreset()[0];
    messages.clear();
    TypeInto(Formstart->Edit20, text);
    QTest::keyClick(Formstart->Edit20, Qt::Key_Return);
    Outcome out;
    out.refused = !messages.empty();
    out.value = ParamImage.SpeedPreset()[0] * 10.0;
    if (out.refused) {
      EXPECT_EQ(ParamImage.SpeedPreset()[0], before);
    }
    return out;
  }

  // The Profibus address of the main window, beside a converter found at
  // 115,200 baud: typed, left with Tab.
  Outcome Profibus(const QString& text) {
    ShowMainWindow();
    kavex::TestSeam(kavex::Link()).Connected = 1;
    kavex::TestSeam(kavex::Link()).ComPort->BaudRate = 115200;
    Form1->Offline = 0;
    Formstart->ShowData();
    EXPECT_TRUE(Formstart->SpinEdit2->isVisible());
    const std::uint16_t before = ParamImage.General.Options.ProfibusAddress;
    TypeInto(Formstart->SpinEdit2, text);
    QTest::keyClick(Formstart->SpinEdit2, Qt::Key_Tab);
    Outcome out;
    out.refused = !Formstart->SpinEdit2->Mark().isEmpty();
    out.value = ParamImage.General.Options.ProfibusAddress;
    if (out.refused) {
      EXPECT_EQ(out.value, before);
    }
    return out;
  }

  // The serial number of the identification: typed, OK.
  Outcome Serial(const QString& text) {
    const std::uint16_t before = ParamImage.SerialNo();
    bool stillOpen = false;
    EXPECT_TRUE(InWindow(Identifikation, Formstart->Ident1, [&] {
      ASSERT_NO_FATAL_FAILURE(TypeInto(Identifikation->Edit2, text));
      messages.clear();
      Click(Identifikation->Button1);
      // Refused: the dialog says why and stays open.
      stillOpen = Identifikation->isVisible();
      if (stillOpen) {
        EXPECT_EQ(messages.size(), 1u);
        Identifikation->Close();
      }
    }));
    Outcome out;
    out.refused = stillOpen;
    out.value = ParamImage.SerialNo();
    if (out.refused) {
      EXPECT_EQ(ParamImage.SerialNo(), before);
    }
    return out;
  }

  // A cell of the curve editor's grid: a click on it, the text typed over
  // what it shows, Enter.
  Outcome InCell(QTableWidget* grid, int row, int col, const std::function<double()>& stored, const QString& text) {
    messages.clear();
    const double before = stored();
    QApplication::setActiveWindow(Formkennlinien);
    const QRect r = grid->visualItemRect(grid->item(row, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(QTest::qWaitFor([grid] { return grid->hasFocus(); }, 5000));
    // The first key opens the cell's editor with that key; an empty text is
    // a key taken back.
    for (const QChar c : text.isEmpty() ? QStringLiteral("x") : text) QTest::keyClicks(QApplication::focusWidget(), c);
    if (text.isEmpty()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    Outcome out;
    out.refused = messages.size() == 1 && messages[0].text == Formstart->MsgInvalidNumber;
    out.value = stored();
    if (out.refused) {
      EXPECT_EQ(out.value, before);
    }
    return out;
  }

  // An edit of the curve editor: typed, Enter.
  Outcome InEdit(QLineEdit* edit, const std::function<double()>& stored, const QString& text) {
    messages.clear();
    const double before = stored();
    TypeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    Outcome out;
    out.refused = messages.size() == 1 && messages[0].text == Formstart->MsgInvalidNumber;
    out.value = stored();
    if (out.refused) {
      EXPECT_EQ(out.value, before);
    }
    return out;
  }

 private:
  QTemporaryDir folder_;
  QLocale saved_;
};

// The curve editor opened afresh on slot 1, which holds a curve of speed
// points 0, 4,000 .. 56,000 rpm.
void OpenEditorOnSlot1() {
  if (Formkennlinien->isVisible()) Formkennlinien->Hide();
  TCurveRecord c{};
  kavex::SetCurveMagic(c);
  kavex::SetFixedText(c.SpindleName, QStringLiteral("Probe"));
  for (int p = 0; p < 15; ++p) c.Speed[p] = static_cast<std::uint16_t>(400 * p);
  kavex::BerechnePrfSum(c);
  ParamImage.Curve(1) = c;
  ParamImage.General.Options.CurrentCurveIndex = 0;
  CurrentCurveNo = 1;
  Formkennlinien->Show();
  QApplication::setActiveWindow(Formkennlinien);
  Formkennlinien->activateWindow();
}

// The stored word of a scaled value, as a curve word keeps it: rounded, a
// half to the even neighbour, its low 16 bits.
double CurveWord(double scaled) {
  double m = std::fmod(std::nearbyint(scaled), 65536.0);
  return m < 0 ? m + 65536.0 : m;
}

struct FieldCase {
  const char* name;
  bool grouping;  // the field takes the language's digit grouping
  double max;     // its maximum; maximum + 1 is typed too
  std::function<Outcome(TypedNumbersTest&, const QString&)> enter;
  // What it stores of the number meant, in its unit; nothing: refused.
  std::function<std::optional<double>(double)> expected;
};

TEST_F(TypedNumbersTest, EveryTypedNumberIsTheNumberMeantOrRefusedVisibly) {
  const auto whole = [](int min, int max, double scale = 1) {
    return [=](double v) -> std::optional<double> { return typed::Whole(v, min, max) * scale; };
  };
  const FieldCase fields[] = {
      {"Verzoeg.SpinEdit1", true, 20,
       [](TypedNumbersTest& t, const QString& text) {
         Image("0875");
         return t.InDialog(
             Formstart->Passoverbtn5, "SpinEdit1", [] { return ParamImage.General.Delays.DelayOverload / 256.0; },
             text);
       },
       whole(1, 20)},
      {"An_eing_0743.SpinEdit1", true, 100,
       [](TypedNumbersTest& t, const QString& text) {
         Image("0743");
         return t.InDialog(
             Formstart->Passoverbtn3, "SpinEdit1", [] { return ParamImage.General.AnalogInputs.AnInVarioload / 10.0; },
             text);
       },
       whole(0, 100)},
      {"Formstart.SpinEdit2 (Profibus)", true, 125,
       [](TypedNumbersTest& t, const QString& text) {
         Image("0873");
         return t.Profibus(text);
       },
       whole(1, 125)},
      {"Formstart.Edit20 (speed preset)", true, 655359,
       [](TypedNumbersTest& t, const QString& text) {
         Image("0875");
         return t.Preset(text);
       },
       [](double v) -> std::optional<double> {
         if (v < 0 || v >= 655360) return std::nullopt;
         return std::trunc(v / 10) * 10;
       }},
      {"Identifikation.Edit2 (serial number)", true, 65535,
       [](TypedNumbersTest& t, const QString& text) {
         Image("0875");
         return t.Serial(text);
       },
       [](double v) -> std::optional<double> {
         if (v != std::trunc(v) || v < 0 || v > 65535) return std::nullopt;
         return v;
       }},
      {"Formkennlinien.StringGrid1 speed point", true, 655350,
       [](TypedNumbersTest& t, const QString& text) {
         Image("0875");
         OpenEditorOnSlot1();
         return t.InCell(
             Formkennlinien->StringGrid1, 0, 3, [] { return WorkCurve.Speed[1] * 10.0; }, text);
       },
       [](double v) -> std::optional<double> { return CurveWord(v / 10) * 10; }},
      {"Formkennlinien.StringGrid1 current point", false, 655.35,
       [](TypedNumbersTest& t, const QString& text) {
         Image("0875");
         OpenEditorOnSlot1();
         return t.InCell(
             Formkennlinien->StringGrid1, 8, 2, [] { return WorkCurve.CurrentDisplay0[0] / 100.0; }, text);
       },
       [](double v) -> std::optional<double> { return CurveWord(v * 100) / 100; }},
      {"Formkennlinien.Edit20 (slip constant)", true, 65535,
       [](TypedNumbersTest& t, const QString& text) {
         Image("0875");
         OpenEditorOnSlot1();
         return t.InEdit(
             Formkennlinien->Edit20, [] { return double(WorkCurve.SlipConstant); }, text);
       },
       [](double v) -> std::optional<double> { return CurveWord(v); }},
  };
  for (const FieldCase& f : fields) {
    SCOPED_TRACE(f.name);
    for (const typed::Setting& setting : typed::kSettings) {
      SCOPED_TRACE(typed::Name(setting));
      typed::Use(setting);
      for (const QString& text : typed::Inputs(f.max)) {
        SCOPED_TRACE("typed '" + text.toStdString() + "'");
        const Outcome got = f.enter(*this, text);
        const std::optional<double> meant =
            typed::Meant(text, setting.language, f.grouping ? kavex::Grouping::Accepted : kavex::Grouping::Refused);
        const std::optional<double> expected = meant ? f.expected(*meant) : std::nullopt;
        EXPECT_EQ(got.refused, !expected.has_value()) << "stored " << got.value;
        if (expected && !got.refused) {
          EXPECT_DOUBLE_EQ(got.value, *expected);
        }
        ASSERT_FALSE(HasFatalFailure());
      }
    }
  }
}

}  // namespace

}  // namespace typed_numbers_test
}  // namespace
