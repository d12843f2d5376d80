// The settings report: opened from the main window's menu, generated the way
// its preview generates it, and read back as the fields it prints, as the
// pages it paints and as the PDF a person would open.
#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "report_support.h"
#include "settings/an_eing_0743.h"
#include "settings/dig_ein.h"
#include "settings/statistik1f.h"
#include "settings/verzoeg1.h"
#include "support/file_size_limit.h"

namespace {
namespace report_window_test {

namespace {

using report_test::Field;

// Fixture for the report tests: it switches the default locale and the fixture's LocalFormat to
// German, loads the sample image into ParamImage and sets DataPresent, then restores the locale
// afterwards; each test also gets its own temporary folder for written PDFs and page images.
class ReportTest : public SettingsTest {
 protected:
  // The base SetUp runs first, and the locale is saved before it is overridden, so TearDown can
  // restore it; with de_DE as default, texts such as "60.000" and "Nicht belegt !" are what the
  // German expectations hold.
  void SetUp() override {
    SettingsTest::SetUp();
    // Captured before setDefault; saved afterwards, TearDown would restore de_DE and the German
    // default would leak into later test suites.
    savedLocale_ = QLocale();
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    LocalFormat = QLocale(QStringLiteral("de_DE"));
    ParamImage = report_test::SampleImage();
    DataPresent = 1;
  }
  // Undoes SetUp in reverse order: the default locale and LocalFormat are reset before the base
  // class tears down.
  void TearDown() override {
    QLocale::setDefault(savedLocale_);
    LocalFormat = QLocale();
    SettingsTest::TearDown();
  }

  // The program in a language showing the image for a converter type.
  static void Show(const char* type, int language) {
    // The type is set first and the language second, and the messages for that language are loaded
    // before ShowData, so ShowData sees both the type and the loaded messages.
    SetType(type);
    Form1->Language = language;
    Formstart->LoadMessages(language);
    Formstart->ShowData();
  }

  // "P&rint Settings" from the menu; the preview generates the pages.
  kavex::TQuickRep& GenerateFromMenu() {
    // Cleared so that the size check counts only the preview opened by this trigger; exactly one
    // is expected.
    previews.clear();
    Formstart->PrintSettings1->trigger();
    EXPECT_EQ(previews.size(), 1u);
    // The expectation above does not stop the test, so front() is only touched when a preview
    // exists. Painting into a PDF writer over an in-memory buffer at 96 dpi generates the pages as
    // the preview would, without writing any file.
    if (!previews.empty()) {
      QBuffer buffer;
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter writer(&buffer);
      writer.setResolution(96);
      previews.front().paint(&writer);
    }
    // Returned even when no preview came, so later field checks still run and fail with their own
    // messages instead of crashing.
    return report_test::ReportOf(Form1->Language);
  }

  // The file name carries the language number, e.g. settings1.pdf for English, inside dir_; a
  // failed export is only an expectation, so the path is returned either way.
  QString WritePdf(int language) {
    const QString path = dir_.filePath(QStringLiteral("settings%1.pdf").arg(language));
    EXPECT_TRUE(report_test::ReportOf(language).ExportToPdf(path));
    return path;
  }

  // Lives as long as one test, so every PDF and PNG written into it is removed when the test ends.
  QTemporaryDir dir_;

 private:
  QLocale savedLocale_;
};

using Fields = std::vector<std::pair<const char*, const char*>>;

// What every type prints alike, German and English.
Fields CommonFields(int language) {
  // Language 1 is English and any other value German; the list holds what every type prints, and
  // the type lists may override single entries because they are merged later into a map.
  const bool en = language == 1;
  // Plain numbers such as "60.000" and "12.000" are the same in both languages, while QRLabel123
  // groups by language: "1,000 RPM" in English, "1.000 UPM" in German.
  return {
      {"QRLabel7", "1"},
      {"QRLabel11", "4711"},
      {"QRLabel15", "On"},
      {"QRLabel20", "Disabled"},
      {"QRLabel1_1", "0"},
      {"QRLabel1_2", "60.000"},
      {"QRLabel1_3", "Enabled"},
      {"QRLabel1_4", "Enabled"},
      {"QRLabel2_1", "12.000"},
      {"QRLabel2_2", "40.000"},
      {"QRLabel2_3", "Disabled"},
      {"QRLabel2_4", "Enabled"},
      {"QRLabel03", en ? "Not used !" : "Nicht belegt !"},
      {"QRLabel3_1", ""},
      {"QRLabel3_4", ""},
      {"QRLabel04", en ? "Not used !" : "Nicht belegt !"},
      {"QRLabel016", en ? "Not used !" : "Nicht belegt !"},
      {"Umfges", "12:45"},
      {"Umf30", "7:08"},
      {"Umf60", "00:30"},
      {"Umf100", "00:00"},
      {"Spinges_1", "12:57"},
      {"Spin30_1", "10:59"},
      {"Spin60_1", "00:59"},
      {"Spin100_1", "00:59"},
      {"Spinges_2", "00:00"},
      {"QRLabelNr1", en ? "input nr 3" : "Digitaleingang 3"},
      {"QRLabelH1", en ? "high active" : "high aktiv"},
      {"QRLabelNr2", en ? "input nr 2" : "Digitaleingang 2"},
      {"QRLabelH2", en ? "low active" : "low aktiv"},
      {"QRLabelNr3", en ? "always active" : "immer aktiviert"},
      {"QRLabelNr4", en ? "de-activated" : "immer deaktiviert"},
      {"QRLabelH4", en ? "low active" : "low aktiv"},
      {"QRLabelNrS5", en ? "not used" : "nicht belegt"},
      {"QRLabelSH5", en ? "not used" : "nicht belegt"},
      {"QRLabelC1", en ? "converter ready" : "Umformer bereit"},
      {"QRLabelCH1", en ? "energized" : "angezogen"},
      {"QRLabelCH2", en ? "released" : "abgefallen"},
      {"QRLabel123", en ? "1V =   1,000 RPM" : "1V =   1.000 UPM"},
      {"QRLabel126", "1V = 10%"},
      {"QRLabel129", "1V = 100V"},
      {"QRLabel138", "5 s"},
      {"QRLabel139", "3 s"},
      {"QRLabel140", en ? "3.125 s" : "3,125 s"},  // a word between whole seconds prints as stored
      {"QRLabel141", "1 s"},
      {"QRLabelSp1", "1"},
      {"QRLabelU1", "2:30"},
      {"QRLabelSp4", "16"},
      {"QRLabelU4", "1234:05"},
      {"QRLabelSp16", "1"},
      {"QRLabelU16", "00:00"},
      {"QRLabelW1", "5"},
      {"QRLabelW2", "0"},
      {"QRLabelW11", "7"},
      {"QRLabelW12", "3"},
      {"QRLabelW13", "4"},
  };
}

// One converter type in one language, with the fields it prints beyond or instead of CommonFields.
struct TypeCase {
  const char* type;
  int language;
  Fields fields;
};

// Small types (0743, 0741) build on smallInputs, the others on bigInputs; 0741, 0873, 0875 and
// 0918 also append noOptions, six option labels left empty, while 0743 lists its own option texts,
// 0736 has none of the six, and 0767 is given a list of its own.
std::vector<TypeCase> TypeCases() {
  const Fields noOptions = {{"QRLabel17", ""}, {"QRLabel18", ""}, {"QRLabel19", ""},
                            {"QRLabel21", ""}, {"QRLabel22", ""}, {"QRLabel23", ""}};
  // a is taken by value and returned extended with b; where a name appears twice, the entry from b
  // comes later and wins once the test loads the list into its map.
  auto with = [](Fields a, const Fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Small types print "-" for spindle input 1, and leave QRLabel100 and QRLabel101 empty.
  const Fields smallInputsDe = {{"QRLabelNr5", "-"},
                                {"QRLabelNrS1", "nicht belegt"},
                                {"QRLabelSH1", "nicht belegt"},
                                {"QRLabel88", "Externer Analogeingang aktiv"},
                                {"QRLabel89", "1V/  1.000 UPM"},
                                {"QRLabel100", ""},
                                {"QRLabel90", "Variolast"},
                                {"QRLabel91", "50%"},
                                {"QRLabel101", ""},
                                {"QRLabel115", "Analog Ausgang 1"},
                                {"QRLabel118", "nicht belegt"},
                                {"QRLabel120", "nicht belegt"}};
  // The English counterpart of smallInputsDe, field for field; only the numbers' grouping and the
  // words change.
  const Fields smallInputsEn = {{"QRLabelNr5", "-"},
                                {"QRLabelNrS1", "not used"},
                                {"QRLabelSH1", "not used"},
                                {"QRLabel88", "External analog input active"},
                                {"QRLabel89", "1V/  1,000 RPM"},
                                {"QRLabel100", ""},
                                {"QRLabel90", "Varioload"},
                                {"QRLabel91", "50%"},
                                {"QRLabel101", ""},
                                {"QRLabel115", "Analog output 1"},
                                {"QRLabel118", "not used"},
                                {"QRLabel120", "not used"}};
  // Big types name spindle input 1, a second digital input and both analog inputs in QRLabel100
  // and QRLabel101.
  const Fields bigInputsDe = {
      {"QRLabelNr5", "Spindeleingang 1"}, {"QRLabelNrS1", "Digitaleingang 1"}, {"QRLabelSH1", "high aktiv"},
      {"QRLabelNrS2", "immer aktiviert"}, {"QRLabel88", "Solldrehzahl"},       {"QRLabel89", "1V/  1.000 UPM"},
      {"QRLabel100", "Analog Eingang 1"}, {"QRLabel90", "Ref. Variolast"},     {"QRLabel91", "1V/10%"},
      {"QRLabel101", "Analog Eingang 2"}};
  const Fields bigInputsEn = {
      {"QRLabelNr5", "spindle input nr 1"}, {"QRLabelNrS1", "input nr 1"},   {"QRLabelSH1", "high active"},
      {"QRLabelNrS2", "always active"},     {"QRLabel88", "Duty speed"},     {"QRLabel89", "1V/  1,000 RPM"},
      {"QRLabel100", "Analog input 1"},     {"QRLabel90", "Ref. varioload"}, {"QRLabel91", "1V/10%"},
      {"QRLabel101", "Analog input 2"}};
  // 0736 is checked in German only and 0767 in English only; all other types appear once per
  // language.
  return {
      {"0743", 0,
       with(smallInputsDe, {{"QRLabel17", "Pin11-12:"},
                            {"QRLabel18", "Spindeltest:"},
                            {"QRLabel19", "Selbsttest:"},
                            {"QRLabel21", "Enabled"},
                            {"QRLabel22", "Disabled"},
                            {"QRLabel23", "Enabled"},
                            {"QRLabelR1", "Relais 1:Schliesser"},
                            {"QRLabelR5", "Relais 5:Schliesser"},
                            {"QRLabelR6", ""},
                            {"QRLabelC6", ""},
                            {"QRLabelCH8", ""}})},
      {"0743", 1,
       with(smallInputsEn, {{"QRLabel17", "Pin11-12:"},
                            {"QRLabel18", "Spindle test:"},
                            {"QRLabel19", "Self test:"},
                            {"QRLabel21", "Enabled"},
                            {"QRLabel22", "Disabled"},
                            {"QRLabel23", "Enabled"},
                            {"QRLabelR1", "relays 1:no contact"},
                            {"QRLabelR6", ""}})},
      {"0741", 0,
       with(with(smallInputsDe, noOptions), {{"QRLabelR2", "Relais 2:Öffner/Schliesser"},
                                             {"QRLabelC2", "Spindel bereit"},
                                             {"QRLabelR3", ""},
                                             {"QRLabelC3", ""},
                                             {"QRLabelCH3", ""}})},
      {"0741", 1,
       with(with(smallInputsEn, noOptions), {{"QRLabelR2", "relays 2:nc contact/no contact"}, {"QRLabelR3", ""}})},
      // Outputs 1 and 2 carry the same signal: the row names output 2.
      {"0873", 0,
       with(with(bigInputsDe, noOptions), {{"QRLabelR6", "Relais 6:Öffner"},
                                           {"QRLabelR7", ""},
                                           {"QRLabel115", "Analog Ausgang 2"},
                                           {"QRLabel118", "nicht belegt"}})},
      {"0873", 1,
       with(with(bigInputsEn, noOptions), {{"QRLabelR6", "relays 6:nc contact"},
                                           {"QRLabelR7", ""},
                                           {"QRLabel115", "Analog output 2"},
                                           {"QRLabel118", "not used"}})},
      {"0875", 0,
       with(with(bigInputsDe, noOptions),
            {{"QRLabelR1", "Relais 1:Öffner/Schliesser"}, {"QRLabelR7", ""}, {"QRLabel115", "Analog Ausgang 2"}})},
      {"0875", 1, with(with(bigInputsEn, noOptions), {{"QRLabelR7", ""}, {"QRLabel115", "Analog output 2"}})},
      {"0918", 0,
       with(with(bigInputsDe, noOptions), {{"QRLabelR8", "Relais 8:Schliesser"},
                                           {"QRLabelC8", "Unterspannung"},
                                           {"QRLabel115", "Analog Ausgang 2"},
                                           {"QRLabel118", "Analog Ausgang 3"},
                                           {"QRLabel120", "nicht belegt"}})},
      {"0918", 1,
       with(with(bigInputsEn, noOptions), {{"QRLabelR8", "relays 8:no contact"},
                                           {"QRLabelC8", "undervoltage"},
                                           {"QRLabel115", "Analog output 2"},
                                           {"QRLabel118", "Analog output 3"},
                                           {"QRLabel120", "not used"}})},
      // Four outputs: the fourth names the phase current.
      {"0736", 0, with(bigInputsDe, {{"QRLabel118", "Analog Ausgang 3"}, {"QRLabel120", "Analog Ausgang 4"}})},
      // No analog inputs at all.
      {"0767",
       1,
       {{"QRLabel88", ""},
        {"QRLabel89", ""},
        {"QRLabel90", ""},
        {"QRLabel91", ""},
        {"QRLabel100", ""},
        {"QRLabel101", ""},
        {"QRLabel120", "Analog output 4"}}},
  };
}

// A word that its dialog's field cannot show (the dialog marks the field)
// prints as what the converter keeps, not as the field shows it.
TEST_F(ReportTest, WordsTheDialogsCannotShowPrintAsStored) {
  ParamImage.General.Delays.DelayOverload = 6000;       // 23.4375 s, the field shows 20
  ParamImage.General.Delays.DelayOvertempConv = 0;      // the field shows 1
  ParamImage.General.AnalogInputs.AnInVarioload = 255;  // 25.5 %, the field shows 25
  // Called after all three edits and before the loop, so both language runs read the same edited
  // image.
  kavex::MakeGeneralBlockSums(ParamImage);
  for (const int language : {0, 1}) {
    // Tags any failure with the language that produced it.
    SCOPED_TRACE(language);
    const bool en = language == 1;
    Show("0743", language);
    kavex::TQuickRep& rep = GenerateFromMenu();
    // The decimal separator follows the report's language, not the default locale: English prints
    // a point even though the default stays de_DE.
    EXPECT_EQ(Field(rep, "QRLabel138"), en ? QStringLiteral("23.4375 s") : QStringLiteral("23,4375 s"));
    EXPECT_EQ(Field(rep, "QRLabel139"), QStringLiteral("0 s"));
    EXPECT_EQ(Field(rep, "QRLabel140"), en ? QStringLiteral("3.125 s") : QStringLiteral("3,125 s"));
    // The delay that was not edited still prints its sample value, as in CommonFields.
    EXPECT_EQ(Field(rep, "QRLabel141"), QStringLiteral("1 s"));
    EXPECT_EQ(Field(rep, "QRLabel91"), en ? QStringLiteral("25.5%") : QStringLiteral("25,5%"));
    // The dialogs the report reads mark those fields, and only those.
    EXPECT_FALSE(Verzoeg->SpinEdit1->Mark().isEmpty());
    EXPECT_FALSE(Verzoeg->SpinEdit2->Mark().isEmpty());
    EXPECT_TRUE(Verzoeg->SpinEdit4->Mark().isEmpty());
    EXPECT_FALSE(An_eing_0743->SpinEdit1->Mark().isEmpty());
  }
}

// For every type case this generates the report from the menu, checks the merged expected fields,
// the main window's captions and the fill of error rows 1 and 4.
TEST_F(ReportTest, FieldsByTypeAndLanguage) {
  for (const TypeCase& c : TypeCases()) {
    // A failure shows, for example, "0873 German".
    SCOPED_TRACE(std::string(c.type) + (c.language == 1 ? " English" : " German"));
    Show(c.type, c.language);
    kavex::TQuickRep& rep = GenerateFromMenu();
    // The same field can stand in both lists: the type's entry is the later one.
    std::map<QString, QString> expected;
    // The common fields are entered first, so a type entry of the same name replaces them; the map
    // also reports failures in name order, each tagged with its field name.
    for (const auto& [name, text] : CommonFields(c.language))
      expected[QString::fromLatin1(name)] = QString::fromUtf8(text);
    for (const auto& [name, text] : c.fields) expected[QString::fromLatin1(name)] = QString::fromUtf8(text);
    for (const auto& [name, text] : expected) EXPECT_EQ(Field(rep, name), text) << name.toStdString();
    // The main window's captions, as shown there (without the padding of
    // their fields), and the spindle name of the image with it.
    EXPECT_EQ(Field(rep, "QRLabel4"), QStringLiteral("Spindle A"));
    // The same spindle name as QRLabel4, but padded: "Spindle A" has 9 characters, so
    // leftJustified adds 23 blanks up to 32.
    EXPECT_EQ(Field(rep, "QRLabel01"), QStringLiteral("Spindle A").leftJustified(32));
    EXPECT_EQ(Field(rep, "QRLabel9"), QStringLiteral("Testplatz 7"));
    EXPECT_EQ(Field(rep, "QRLabel13"), QStringLiteral("Linie 4"));
    // Only presence is checked; the text of this field is not pinned by the test.
    EXPECT_FALSE(Field(rep, "QRSysData1").isEmpty());
    // The latest error: overload, earth fault and encoder; bits 11..13 colour nothing.
    for (int col = 1; col <= 13; ++col) {
      const bool red = col == 1 || col == 12 || col == 13;
      EXPECT_EQ(rep[kavex::report::ErrorCell(1, col)].Fill,
                red ? kavex::report::kCellActive : kavex::report::kCellLight)
          << col;
      EXPECT_EQ(rep[kavex::report::ErrorCell(4, col)].Fill, kavex::report::kCellLight) << col;
    }
  }
}

// Reads both language forms without generating them: object name, title, the three bands in order,
// a set of named items, and a few fixed positions, alignments and layout texts.
TEST_F(ReportTest, LayoutTextsAndNamesOfBothForms) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    kavex::TQuickRep& rep = report_test::ReportOf(language);
    EXPECT_EQ(rep.objectName(), QStringLiteral("QuickRep1"));
    EXPECT_EQ(rep.ReportTitle, QStringLiteral("Kavex Settings"));
    // ASSERT, because the three band lookups below would index past the end if fewer bands
    // existed.
    ASSERT_EQ(rep.Bands().size(), 3u);
    EXPECT_EQ(rep.Bands()[0].Name, QStringLiteral("DetailBand1"));
    EXPECT_EQ(rep.Bands()[1].Name, QStringLiteral("ChildBand1"));
    EXPECT_EQ(rep.Bands()[2].Name, QStringLiteral("ChildBand2"));
    // Every field the pages name exists, at its place.
    for (const char* name : {"QRLabel3", "QRSysData1", "QRLabel016", "QRLabel16_4", "Spin100_16", "QRLabelNrS5",
                             "QRLabelCH8", "QRLabel101", "QRLabel130", "QRLabel141", "QRImage13", "QRLabelSp16",
                             "QRLabelU16", "QRShape16_13", "QRLabelW13"})
      EXPECT_NE(rep.Item(QString::fromLatin1(name)), nullptr) << name;
    // Cells step 40 px per column and 32 px per row from 208, 289, each 25 px square: column 13 is
    // 12 steps and row 16 is 15 steps away, giving 688, 769.
    EXPECT_EQ(rep["QRShape16_13"].Rect, QRect(208 + 40 * 12, 289 + 32 * 15, 25, 25));
    // Only this caption moves with the language: x 208 in English, 192 in German, both at y 72.
    EXPECT_EQ(rep["QRLabel4"].Rect.topLeft(), QPoint(language == 1 ? 208 : 192, 72));
    // QRect::bottom() is top + height - 1, so adding 1 gives the first row below the image: 263.
    EXPECT_EQ(rep["QRImage1"].Rect.bottom() + 1, 263);
    EXPECT_EQ(rep["QRSysData1"].Align, Qt::AlignRight);
    // LayoutText is compared here, the text the layout holds on its own, without any generation in
    // this test.
    EXPECT_EQ(rep["QRLabel88"].LayoutText,
              language == 1 ? "External analog input active" : "Externer Analogeingang aktiv");
    EXPECT_EQ(rep["QRLabel90"].LayoutText, language == 1 ? "Varioload" : "Variolast");
    EXPECT_EQ(rep["QRLabelNrS1"].LayoutText, language == 1 ? "not used" : "nicht belegt");
    EXPECT_EQ(rep["QRImage10"].Text, language == 1 ? "No spindle or cable broken" : "Ohne Spindel oder Kabelbruch");
  }
}

// Renders band 2, the error page, after generating 0918 in German, and checks the centre pixel of
// each cell in error row 1 against the same red and light pattern as the field test.
TEST_F(ReportTest, PagesPaintTheErrorCellsRedOrLight) {
  Show("0918", 0);
  kavex::TQuickRep& rep = GenerateFromMenu();
  const QImage page = report_test::RenderPage(rep, 2);
  for (int col = 1; col <= 13; ++col) {
    // The centre keeps the sample away from the cell's border line.
    const QPoint centre = kavex::report::ErrorCellRect(1, col).center();
    const bool red = col == 1 || col == 12 || col == 13;
    const QRgb pixel = page.pixel(centre);
    // On failure the column and the pixel, in hex, are printed.
    EXPECT_TRUE(red ? report_test::IsRed(pixel) : report_test::IsLight(pixel)) << col << " " << std::hex << pixel;
  }
}

// The device text prints on one line in both languages: a long one (32
// letters and digits, no blank to break at) uses the row up to the band's
// edge where no option rows stand beside it.
TEST_F(ReportTest, TheDeviceTextPrintsOnOneLine) {
  // 32 characters with no blank in them, so the text cannot wrap at a word break.
  const QString device = QStringLiteral("KAVEX-HOCHFREQUENZUMFORMER-0875B");
  kavex::SetFixedText(ParamImage.General.DeviceText, device);
  // Both types, each in both languages; the device text stays set for all four runs.
  for (const char* type : {"0875", "0918"}) {
    for (int language : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << type << " " << language);
      Show(type, language);
      kavex::TQuickRep& rep = GenerateFromMenu();
      // ASSERT: if the text itself is wrong, the count of inked lines below says nothing.
      ASSERT_EQ(Field(rep, "QRLabel9"), device);
      // The lines of ink in the device row, up to the serial number's row.
      const QImage page = report_test::RenderPage(rep, 0);
      const QRect cell = rep["QRLabel9"].Rect;
      int lines = 0;
      bool inkAbove = false;
      for (int y = cell.top(); y < cell.top() + 24; ++y) {
        bool ink = false;
        // The scan runs to the page's edge, not the cell's, so text running past the cell also
        // counts, and it stops at the first inked pixel.
        for (int x = cell.left(); x < page.width() && !ink; ++x) ink = qGray(page.pixel(x, y)) < 160;
        if (ink && !inkAbove) ++lines;
        inkAbove = ink;
      }
      EXPECT_EQ(lines, 1);
      // The PDF check needs the poppler tools and is skipped without them; page 1 must hold the
      // device text whole.
      if (report_test::HavePoppler()) {
        const QString text = report_test::PdfPageText(WritePdf(language), 1);
        EXPECT_TRUE(text.contains(device)) << text.toStdString();
      }
    }
  }
}

// Long values never run into the next column: hours of eight and more
// characters, the longest relay functions, a name of 32 wide letters. The
// blank before each next column stays blank on the printed page, and the
// value itself still prints.
TEST_F(ReportTest, LongValuesStayInsideTheirColumns) {
  // Every one of the 16 curves gets 32 'W' as its name, hour counters of 65535 with minutes 59, 60
  // and 61 for bands 0 to 2, and the same minimum and maximum speed.
  for (int n = 1; n <= 16; ++n) {
    TCurveRecord& c = ParamImage.Curve(n);
    kavex::SetFixedText(c.SpindleName, QString(32, QLatin1Char('W')));
    for (int band = 0; band < 3; ++band) c.SpindleHours.Counter[band] = {65535, static_cast<std::uint16_t>(59 + band)};
    c.MinSpeed = c.MaxSpeed = 6553;
  }
  // All four converter hour counters use 65535, the largest value of a 16-bit counter, for hours
  // and minutes alike.
  for (int band = 0; band < 4; ++band) ParamImage.ConverterHours().Counter[band] = {65535, 65535};
  // One function code per relay, 8 in all; the values are written to the image as listed.
  const std::uint16_t longest[8] = {5, 12, 15, 12, 5, 10, 17, 16};
  for (int k = 0; k < 8; ++k) ParamImage.General.DigitalOutputs.RelayFunction[k] = longest[k];
  for (int i = 0; i < 16; ++i) {
    // All 16 history entries and all 16 error counts are set to the largest or next to largest
    // 16-bit value.
    ParamImage.ErrorHistory().Hours[i] = 65535;
    ParamImage.ErrorHistory().Minutes[i] = 65535;
    ParamImage.ErrorHistory().Spindle[i] = 65534;
  }
  for (int c = 0; c < 16; ++c) ParamImage.ErrorCount()[c] = 65535;
  // Called after the edits and before the loop, so both languages read the same image.
  kavex::MakeGeneralBlockSums(ParamImage);

  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    Show("0918", language);
    kavex::TQuickRep& rep = GenerateFromMenu();
    // ASSERTs that the extremes print whole: hours of five digits, and "65535:65535", where the
    // minutes print as stored.
    ASSERT_EQ(Field(rep, "Spin30_1"), QStringLiteral("65535:59"));
    ASSERT_EQ(Field(rep, "Umf30"), QStringLiteral("65535:65535"));
    ASSERT_EQ(Field(rep, "QRLabelC2"), language == 1 ? QStringLiteral("speed conv. and spindle reached")
                                                     : QStringLiteral("Drehzahl Umformer+Spindel erreicht"));
    // The fields the findings named are cells that fit their text.
    for (const char* name : {"Spinges_1", "Spin30_16", "Spin60_9", "Umfges", "Umf60", "QRLabelC1", "QRLabelC8",
                             "QRLabel01", "QRLabel4", "QRLabelU1", "QRLabelW13"})
      EXPECT_TRUE(rep[QString::fromLatin1(name)].FitToWidth) << name;
    // On each band's page, every fit-to-width item with non-blank text must have some ink darker
    // than gray 128 inside its cell, and none darker than 200 in the three pixel columns right of
    // it.
    for (int band = 0; band < 3; ++band) {
      const QImage page = report_test::RenderPage(rep, band);
      for (const kavex::TQRItem* it : rep.Bands()[static_cast<std::size_t>(band)].Items) {
        if (!it->FitToWidth || it->Text.trimmed().isEmpty()) continue;
        SCOPED_TRACE(it->Name.toStdString());
        const QRect r = it->Rect;
        bool inkInside = false;
        for (int y = r.top(); y <= r.bottom(); ++y)
          for (int x = r.left(); x <= r.right(); ++x) inkInside |= qGray(page.pixel(x, y)) < 128;
        EXPECT_TRUE(inkInside);
        int inkInGap = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
          for (int x = r.right() + 1; x <= std::min(r.right() + 3, page.width() - 1); ++x)
            inkInGap += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
        EXPECT_EQ(inkInGap, 0);
      }
    }
    // A spindle name of 32 wide letters prints whole, in the curve table and
    // as the current curve's name: nothing is cut with "...".
    if (report_test::HavePoppler()) {
      const QString page1 = report_test::PdfPageText(WritePdf(language), 1);
      // At least 16 copies of the name, one for each curve row; U+2026 is the single ellipsis
      // character, and three dots are rejected too.
      EXPECT_GE(page1.count(QString(32, QLatin1Char('W'))), 16) << page1.toStdString();
      EXPECT_FALSE(page1.contains(QChar(0x2026)) || page1.contains(QStringLiteral("..."))) << page1.toStdString();
    }
  }
}

TEST_F(ReportTest, AnEmptyImagePrintsNotUsedZerosAndLightCells) {
  // A value-initialised image; every curve, counter and history entry starts from zero.
  ParamImage = TParameterImage{};
  Show("0873", 0);
  kavex::TQuickRep& rep = GenerateFromMenu();
  for (int n = 1; n <= 16; ++n) {
    // For all 16 rows: the name reads "Nicht belegt !", the curve field 2 is empty, all four hour
    // columns read "00:00", and every error cell is light.
    EXPECT_EQ(Field(rep, kavex::report::CurveNameField(n)), QStringLiteral("Nicht belegt !"));
    EXPECT_EQ(Field(rep, kavex::report::CurveField(n, 2)), QString());
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Field(rep, kavex::report::SpindleHoursField(n, c)), QStringLiteral("00:00"));
    EXPECT_EQ(Field(rep, QStringLiteral("QRLabelSp%1").arg(n)), QStringLiteral("1"));
    EXPECT_EQ(Field(rep, QStringLiteral("QRLabelU%1").arg(n)), QStringLiteral("00:00"));
    for (int col = 1; col <= 13; ++col)
      EXPECT_EQ(rep[kavex::report::ErrorCell(n, col)].Fill, kavex::report::kCellLight);
  }
  // All 13 error counts print "0".
  for (int c = 1; c <= 13; ++c) EXPECT_EQ(Field(rep, QStringLiteral("QRLabelW%1").arg(c)), QStringLiteral("0"));
  EXPECT_EQ(Field(rep, "Umfges"), QStringLiteral("00:00"));
}

// Every generation starts from the layout: a second report, for another type
// and language, holds nothing of the first.
TEST_F(ReportTest, ASecondGenerationKeepsNothingOfTheFirst) {
  Show("0918", 1);
  // Kept as a reference: the later checks read through it after the next generation.
  kavex::TQuickRep& english = GenerateFromMenu();
  ASSERT_EQ(Field(english, "QRLabel100"), QStringLiteral("Analog input 1"));
  ASSERT_EQ(Field(english, "QRLabelR8"), QStringLiteral("relays 8:no contact"));

  // The English form once more, now for a small converter with an empty image.
  ParamImage = TParameterImage{};
  Show("0743", 1);
  // The return value is ignored on purpose: the checks below read through the first reference, and
  // they pass only if ReportOf(1) is the same object and the fields set by the 0918 run were
  // cleared.
  GenerateFromMenu();
  EXPECT_EQ(Field(english, "QRLabel100"), QString());
  EXPECT_EQ(Field(english, "QRLabelR8"), QString());
  EXPECT_EQ(Field(english, "QRLabel01"), QStringLiteral("Not used !"));
  // A field the sample filled is empty after generating from an empty image, not left over from
  // the first run.
  EXPECT_EQ(Field(english, "QRLabel1_2"), QString());
  EXPECT_EQ(Field(english, "QRLabel118"), QStringLiteral("not used"));
  EXPECT_EQ(Field(english, "QRLabelW1"), QStringLiteral("0"));
  EXPECT_EQ(english[kavex::report::ErrorCell(1, 1)].Fill, kavex::report::kCellLight);

  // Then the German form for the 0873 with the sample: no English text on it.
  ParamImage = report_test::SampleImage();
  // The sample comes back, and the German 0873 report is generated after two English runs.
  Show("0873", 0);
  kavex::TQuickRep& german = GenerateFromMenu();
  // The German form is the main printing form's QuickRep1 object.
  ASSERT_EQ(&german, Printform->QuickRep1);
  const std::set<QString> englishOnly = {"relays 1:nc contact/no contact",
                                         "converter ready",
                                         "not used",
                                         "Not used !",
                                         "input nr 3",
                                         "Duty speed",
                                         "Analog output 2"};
  // Every item on every band is compared with the English-only texts; the failure names the item.
  for (const auto& band : german.Bands())
    for (const kavex::TQRItem* it : band.Items) EXPECT_FALSE(englishOnly.count(it->Text)) << it->Name.toStdString();
  EXPECT_EQ(Field(german, "QRLabelR1"), QStringLiteral("Relais 1:Öffner/Schliesser"));
}

// Generating must leave the image, the work curve and open dialogs as they were, and must print
// the image rather than unsaved dialog choices.
TEST_F(ReportTest, GeneratingChangesNeitherImageNorWorkCurveNorAShownDialog) {
  Show("0873", 0);
  // Curve 2 is chosen and shown; the checks below expect WorkCurve to equal curve 2 of the image
  // and QRLabel7 to read 2.
  Formstart->SpinEdit1->setValue(2);
  Formstart->ShowData();
  // Snapshots are taken before any dialog changes the state.
  const TParameterImage imageBefore = ParamImage;
  const TCurveRecord workBefore = WorkCurve;
  // The digital inputs dialog is open, and the user has picked another input.
  Dig_eing->Show();
  Pick(Dig_eing->ComboBox1, 5);
  ASSERT_EQ(Dig_eing->ComboBox1->currentIndex(), 5);
  // The error dialog is open with its history cleared.
  statistikf->Show();
  Click(statistikf->Panel4);
  ASSERT_EQ(statistikf->ErrorsReset, 1);
  // Taken after the reset click: the report must neither undo this clear nor change anything else,
  // so the image is compared with this snapshot, not with imageBefore.
  const TParameterImage cleared = ParamImage;

  kavex::TQuickRep& rep = GenerateFromMenu();
  // Byte-wise comparisons of the whole structures, before and after generation.
  EXPECT_EQ(std::memcmp(&ParamImage, &cleared, sizeof cleared), 0);
  EXPECT_EQ(std::memcmp(&WorkCurve, &workBefore, sizeof workBefore), 0);
  // The work curve must still equal curve 2 as it stood before the reset.
  EXPECT_EQ(std::memcmp(&WorkCurve, &imageBefore.Curve(2), sizeof workBefore), 0);
  EXPECT_EQ(Dig_eing->ComboBox1->currentIndex(), 5);
  EXPECT_EQ(statistikf->ErrorsReset, 1);
  // The report prints the image, not the user's unsaved pick.
  EXPECT_EQ(Field(rep, "QRLabelNr1"), QStringLiteral("Digitaleingang 3"));
  EXPECT_EQ(Field(rep, "QRLabel7"), QStringLiteral("2"));
  EXPECT_EQ(Field(rep, "QRLabel4"), QStringLiteral("Spindle B"));
  // Closed so that no later test starts with these dialogs open.
  Dig_eing->Close();
  statistikf->Close();
}

// ---- the written PDF ---------------------------------------------------------

TEST_F(ReportTest, PdfHasThreeA4PagesWithTheirHeadingsAndValues) {
  // Needs the poppler tools for pdfinfo and pdftotext.
  REQUIRE_POPPLER();
  Show("0873", 0);
  const QString pdf = WritePdf(0);
  // A4 is 210 × 297 mm, about 595.28 × 841.89 pt, so the page size rounds to 595 and 842.
  const QString info = report_test::Run(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
  const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
  const auto m = size.match(info);
  ASSERT_TRUE(m.hasMatch()) << info.toStdString();
  EXPECT_EQ(qRound(m.captured(1).toDouble()), 595);
  EXPECT_EQ(qRound(m.captured(2).toDouble()), 842);

  // Headings and values expected on each page, in German, for type 0873 with the sample image.
  const QStringList page1 = {"Kavex Settings", "Allgemeine Informationen", "Gespeicherte Kennlinien",   "Spindle A",
                             "60.000",         "Nicht belegt !",           "Betriebsstunden Spindeln:", "12:57",
                             "12:45"};
  const QStringList page2 = {
      "Digitale Eingänge", "Digitaleingang 3", "Relais Ausgänge",  "Relais 6:Öffner", "Analoge Eingänge",
      "Solldrehzahl",      "Analoge Ausgänge", "Analog Ausgang 2", "Verzögerungen",   "5 s"};
  const QStringList page3 = {"Fehlerstatistik", "Fehleranzahl:", "2:30", "1234:05"};
  const QStringList pages[3] = {page1, page2, page3};
  for (int p = 0; p < 3; ++p) {
    // pdftotext guesses the blanks from the glyph positions: compare without them.
    const auto bare = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
    const QString text = bare(report_test::PdfPageText(pdf, p + 1));
    for (const QString& s : pages[p])
      EXPECT_TRUE(text.contains(bare(s))) << "page " << p + 1 << ": " << s.toStdString();
  }
  // Each page holds only its own headings.
  EXPECT_FALSE(report_test::PdfPageText(pdf, 1).contains(QStringLiteral("Fehlerstatistik")));
}

// Rasterises page 3 alone with pdftoppm at 96 dpi and samples the centres of error row 1 for the
// red and light pattern.
TEST_F(ReportTest, PdfPageThreeIsRedInTheCellsOfTheLatestError) {
  REQUIRE_POPPLER();
  Show("0918", 1);
  const QString pdf = WritePdf(1);
  const QString prefix = dir_.filePath(QStringLiteral("page"));
  report_test::Run(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"), QStringLiteral("3"),
                    QStringLiteral("-l"), QStringLiteral("3"), QStringLiteral("-png"), pdf, prefix});
  // pdftoppm picks the file's suffix itself, so the folder is listed and exactly one matching PNG
  // must exist.
  const QStringList pngs = QDir(dir_.path()).entryList({QStringLiteral("page*.png")});
  ASSERT_EQ(pngs.size(), 1);
  const QImage page(dir_.filePath(pngs.front()));
  ASSERT_FALSE(page.isNull());
  // The band starts inside the 10 mm margins.
  const double margin = 10 / 25.4 * 96;
  for (int col = 1; col <= 13; ++col) {
    // toPoint() rounds the shifted centre to the nearest pixel.
    const QPointF c = QPointF(kavex::report::ErrorCellRect(1, col).center()) + QPointF(margin, margin);
    const QRgb pixel = page.pixel(c.toPoint());
    const bool red = col == 1 || col == 12 || col == 13;
    EXPECT_TRUE(red ? report_test::IsRed(pixel) : report_test::IsLight(pixel)) << col << " " << std::hex << pixel;
  }
}

// What any PDF reader sees first, without the poppler tools: three A4 pages.
TEST_F(ReportTest, PdfFileHoldsThreeA4PagesWithSearchableText) {
  Show("0743", 1);
  QFile file(WritePdf(1));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Latin-1 maps each byte to one character, so the raw PDF can be searched as text.
  const QString raw = QString::fromLatin1(file.readAll());
  EXPECT_TRUE(raw.startsWith(QStringLiteral("%PDF-")));
  // The negative lookahead counts page objects and skips the /Pages tree node.
  EXPECT_EQ(raw.count(QRegularExpression(QStringLiteral("/Type /Page(?!s)"))), 3);
  EXPECT_EQ(raw.count(QStringLiteral("/MediaBox [0 0 595.000000 842.000000]")), 3);
  EXPECT_TRUE(raw.contains(QStringLiteral("/Count 3")));
  // The presence of a /ToUnicode map is taken as the file's searchable text.
  EXPECT_TRUE(raw.contains(QStringLiteral("/ToUnicode")));
}

// An export into a folder that does not exist must fail and leave no file there; an export that
// hits the size limit must fail with a German message and leave the existing file's content as it
// was.
TEST_F(ReportTest, PdfIsNotWrittenIntoAMissingFolderAndAFullDiskKeepsTheOldFile) {
  Show("0873", 0);
  EXPECT_FALSE(Printform->QuickRep1->ExportToPdf(dir_.filePath(QStringLiteral("missing/settings.pdf"))));
  EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("missing/settings.pdf"))));
  const QString path = dir_.filePath(QStringLiteral("alt.pdf"));
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old report");
  }
  QString error;
  {
    // The limit holds only inside this block; the export runs within it and must report the error
    // through the out-parameter.
    const FileSizeLimit limit(1000);
    EXPECT_FALSE(Printform->QuickRep1->ExportToPdf(path, &error));
  }
  EXPECT_EQ(error, QStringLiteral("Die Datei ist zu groß"));
  QFile kept(path);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The old content is intact, byte for byte, after the failed export.
  EXPECT_EQ(kept.readAll(), QByteArray("old report"));
}

}  // namespace

}  // namespace report_window_test
}  // namespace
