// The log viewer: loading data-log files (empty, one block, full, too
// short, partial, oversized), what it shows of a file, the sample chosen by
// a cursor or the mouse, overlaying a second file and dropping a trace.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "common/fixedtext.h"
#include "common/localformat.h"
#include "mainwindow/main.h"
#include "monitor/datalogfile.h"
#include "monitor/unit9.h"
#include "support/file_messages.h"
#include "support/program_fixture.h"

namespace {
namespace logviewer_test {

namespace {

using namespace kavex::dtl;

// A file with row 1 "Speed" (4/70, factor "2,5"), row 2 status (4/08) and
// row 3 error (4/06); sample k (from 0) has Values[0] = k + 1, status
// 0x0002, DeltaMs `deltaMs`.
QByteArray MakeFile(int samples, std::uint16_t deltaMs, const char* adr1 = "70") {
  // Row texts go in the order name, page, address, factor and one left empty. The factor "2,5"
  // uses a decimal comma, so the sample value 10 of row 1 plots as 10 × 2.5 = 25.
  kavex::varset::SetTexts t;
  t[0] = {QStringLiteral("Speed"), QStringLiteral("4"), QString::fromLatin1(adr1), QStringLiteral("2,5"), QString()};
  t[1] = {QStringLiteral("Status"), QStringLiteral("4"), QStringLiteral("08"), QStringLiteral("1"), QString()};
  t[2] = {QStringLiteral("Error"), QStringLiteral("4"), QStringLiteral("06"), QStringLiteral("1"), QString()};
  kavex::varset::TVariableSetRecord header{};
  kavex::varset::StoreTexts(header, t);
  // The spindle field is 32 bytes of blanks with "Spindle B" in its first nine, so the viewer has
  // to strip the padding to show just that name.
  char spindle[32];
  std::memset(spindle, ' ', 32);
  std::memcpy(spindle, "Spindle B", 9);
  // Only the first six of the 16 ident bytes are set; the rest stay zero, and the viewer shows
  // "0873 X".
  const std::uint8_t ident[16] = {'0', '8', '7', '3', ' ', 'X'};
  const TDataLogInfoBlock info =
      MakeInfoBlock(QStringLiteral("13.12.2026 07:46:47"), spindle, QStringLiteral("Test"), ident);
  // The header takes 480 bytes and the info block 240, so the smallest file the viewer accepts is
  // 720 bytes.
  QByteArray bytes(reinterpret_cast<const char*>(&header), 480);
  bytes.append(reinterpret_cast<const char*>(&info), 240);
  // Blocks are rounded up and every block is filled with all ten samples. For example, 25 samples
  // give 3 blocks and so 30 samples in the file, and 0 samples give a file of header and info
  // only.
  const int blocks = (samples + 9) / 10;
  for (int b = 0; b < blocks; ++b) {
    TDataLogBlock block{};
    for (int k = 0; k < 10; ++k) {
      TDataLogSample& s = block.Samples[k];
      s.Values[0] = static_cast<std::uint16_t>(b * 10 + k + 1);
      s.Values[1] = 0x0002;
      s.DeltaMs = deltaMs;
      s.Valid = 1;
    }
    // Each block adds 240 bytes, which is ten samples of 24 bytes. The offsets in the Valid test
    // rely on this layout.
    bytes.append(reinterpret_cast<const char*>(&block), 240);
  }
  return bytes;
}

// This text is expected whenever the file length minus the leading 720 bytes is not a whole number
// of 240-byte blocks.
const QString kPartialRecordText = QStringLiteral(
    "Der letzte Datensatz der Datei ist unvollständig: nur die ganzen Datensätze davor werden gezeigt. Die Datei wurde "
    "nicht verändert.");

// SetUp switches to the German locale so that times read "1,00 sec", and TearDown puts the system
// locale back. Every test starts with Form9 shown.
class ViewerTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TakeUserLocale();
    Form9->Show();
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::system());
    TakeUserLocale();
    ProgramTest::TearDown();
  }
  // Reusing a name overwrites the earlier file, which the loops rely on to load fresh contents
  // under one name.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // The path has to be queued before the trigger, because the load action takes its file from the
  // queued dialog answers.
  void Load(const QString& path) {
    fileAnswers.push_back(path);
    Form9->KonfigLaden1->trigger();
  }
  // The name's colour marks each row: green (0,255,0) for a valid sample, red when Valid is zero,
  // and grey (192,192,192) for a row not in use.
  QColor Name(int row) const { return Form9->Rows[std::size_t(row)].name->property("color").value<QColor>(); }
  QTemporaryDir dir;
};

TEST_F(ViewerTest, OneBlockShowsTheFileAndPlotsEverySample) {
  Load(Write(QStringLiteral("a.dtl"), MakeFile(10, 100)));
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(Form9->ViewerLoaded);
  EXPECT_EQ(fileDialogs.back().filter, QStringLiteral("Datalog Files (*.dtl)"));
  EXPECT_EQ(Form9->ViewerSampleCount, 10);
  EXPECT_EQ(Form9->SLScope1->Title(), QStringLiteral("13.12.2026 07:46"));
  // The stored texts without the blanks that pad their fields.
  EXPECT_EQ(Form9->LMDSpeedButton1->text(), QStringLiteral("Spindle B"));
  EXPECT_EQ(Form9->Edit1->text(), QStringLiteral("Test"));
  EXPECT_EQ(Form9->LMDSpeedButton3->text(), QStringLiteral("0873 X"));
  EXPECT_EQ(Form9->Rows[0].name->text(), QStringLiteral("Speed"));
  ASSERT_EQ(Form9->SLScope1->PointCount(0), 10);
  // The first sample sits one DeltaMs after zero: 100 ms gives 0.1 s, and ten of them end at XMax
  // 1.0.
  EXPECT_DOUBLE_EQ(Form9->SLScope1->Point(0, 0).x(), 0.1);
  EXPECT_DOUBLE_EQ(Form9->SLScope1->Point(0, 9).y(), 25.0);
  EXPECT_EQ(Form9->SLScope1->PointCount(1), 10);
  EXPECT_EQ(Form9->SLScope1->PointCount(3), 0);  // row not in use
  EXPECT_DOUBLE_EQ(Form9->SLScope1->XMin(), 0);
  EXPECT_DOUBLE_EQ(Form9->SLScope1->XMax(), 1.0);
  // The read-out shows the last sample.
  EXPECT_EQ(Form9->SelectedSample, 10);
  EXPECT_EQ(Form9->Label14->text(), QStringLiteral("=  1,00 sec"));
  EXPECT_EQ(Form9->Rows[0].hex->text(), QStringLiteral("000A"));
  EXPECT_EQ(Form9->Rows[0].dec->text(), QStringLiteral("10"));
  EXPECT_EQ(Form9->Rows[0].value->text(), QStringLiteral("25"));
  // The status word 0x0002 has bit 1 set, so only box 1 of the status row is checked.
  EXPECT_TRUE(Form9->StatusBoxes[1]->isChecked());
  EXPECT_EQ(Name(0), QColor(0, 255, 0));
  EXPECT_TRUE(Form9->LMDProgressFill1->isHidden());
  EXPECT_EQ(Form9->LMDProgressFill1->value(), 10);
  EXPECT_TRUE(Form9->LMD3DEffectButton2->text().isEmpty());
}

TEST_F(ViewerTest, FilesItRefusesAndFilesItTakes) {
  // The file is cut to 719 bytes, one short of the 720 needed for header and info.
  const QString shortFile = Write(QStringLiteral("short.dtl"), MakeFile(0, 100).left(719));
  Load(shortFile);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, FileMessageText(QStringLiteral("Fehler beim Einlesen der Datei !!"), shortFile,
                                              QStringLiteral("719 Bytes, eine Aufzeichnung hat mindestens 720")));
  EXPECT_EQ(messages[0].caption, QStringLiteral("fehler"));
  EXPECT_FALSE(Form9->ViewerLoaded);
  EXPECT_EQ(Form9->Rows[0].name->text(), QString());
  const QString missing = dir.filePath(QStringLiteral("missing.dtl"));
  Load(missing);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text,
            FileMessageText(QStringLiteral("Fehler beim Einlesen der Datei !!"), missing, NoSuchFile()));

  // Header and info only; and the same with 100 bytes of a record behind,
  // which the viewer leaves out and says so.
  for (const QByteArray& bytes : {MakeFile(0, 100), MakeFile(0, 100) + QByteArray(100, 'x')}) {
    messages.clear();
    const bool wasLoaded = Form9->ViewerLoaded;
    // The first pass follows failed loads, so no question is asked. The second pass loads over a
    // loaded file, so the viewer asks "reset Diagram ?" and gets No.
    if (wasLoaded) messageAnswers.push_back(kavex::IDNO);  // "reset Diagram ?"
    Load(Write(QStringLiteral("empty.dtl"), bytes));
    QStringList expected;
    if (wasLoaded) expected << QStringLiteral("reset Diagram ?");
    // 720 % 240 is 0, so there is no message. 720 + 100 = 820 leaves 100 bytes over, which brings
    // the partial-record text.
    if (bytes.size() % 240 != 0) expected << kPartialRecordText;
    EXPECT_EQ(MessageTexts(), expected);
    EXPECT_TRUE(Form9->ViewerLoaded);
    EXPECT_EQ(Form9->ViewerSampleCount, 0);
    EXPECT_DOUBLE_EQ(Form9->SLScope1->XMax(), 0);
    EXPECT_EQ(Form9->SLScope1->PointCount(0), 0);
    // With no samples, a cursor at 0 s selects nothing and SelectedSample stays 0.
    Form9->SLScope1->SetCursorX(0, 0.0);
    EXPECT_EQ(Form9->SelectedSample, 0);
  }
  // Addresses of 0x80 and more are taken (the newer converters have them).
  messages.clear();
  // "D4" parses as hex 0xD4, which is above 0x80. The file loads over the previous one, so the
  // reset question comes first.
  Load(Write(QStringLiteral("d4.dtl"), MakeFile(10, 100, "D4")));
  EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("reset Diagram ?")});
  EXPECT_EQ(Form9->VariableAddresses[0].Adr, 0xD4);
  EXPECT_EQ(Form9->SLScope1->PointCount(0), 10);
}

TEST_F(ViewerTest, AFileCutInItsLastRecordShowsTheWholeRecordsAndSaysSo) {
  // Three blocks of samples, the third cut in half, as when the PC stopped
  // while the logger wrote it.
  const QByteArray whole = MakeFile(30, 100);
  // Thirty samples make 720 + 3 × 240 = 1440 bytes. Cutting 120 leaves two whole blocks, so 20
  // samples show, and the last one has value 20.
  const QByteArray cut = whole.left(whole.size() - 120);
  const QString path = Write(QStringLiteral("cut.dtl"), cut);
  Load(path);
  EXPECT_EQ(Form9->ViewerSampleCount, 20);
  EXPECT_EQ(Form9->SLScope1->PointCount(0), 20);
  EXPECT_EQ(Form9->Rows[0].dec->text(), QStringLiteral("20"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, kPartialRecordText);
  // A cut file loads under the caption "Data", while a refused file shows "fehler".
  EXPECT_EQ(messages[0].caption, QStringLiteral("Data"));
  // The file is as it was.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), cut);
}

TEST_F(ViewerTest, StoredTextsShowFromTheirStartWithoutTheirPadding) {
  // A comment of 7 characters padded to its 63, and a name of all 32
  // characters: both show their beginning.
  QByteArray bytes = MakeFile(10, 100);
  // The info block starts right after the 480-byte header. The first 32 header bytes are what
  // shows as row 1's name.
  auto* info = reinterpret_cast<TDataLogInfoBlock*>(bytes.data() + 480);
  kavex::SetFixedText(info->Comment, QStringLiteral("Comment"));
  const QString longName = QStringLiteral("Zwischenkreisspannung gefiltert1");
  ASSERT_EQ(longName.size(), 32);
  std::memcpy(bytes.data(), longName.toLatin1().constData(), 32);
  Load(Write(QStringLiteral("texts.dtl"), bytes));
  EXPECT_EQ(Form9->Edit1->text(), QStringLiteral("Comment"));
  // A cursor position of 0 keeps the start of a long text in view instead of its end.
  EXPECT_EQ(Form9->Edit1->cursorPosition(), 0);
  QLineEdit* name = Form9->Rows[0].name;
  EXPECT_EQ(name->text(), longName);
  EXPECT_EQ(name->cursorPosition(), 0);
  // The two-character page and address edits are narrower than the
  // read-outs beside them, which hold a whole word.
  const auto& row = Form9->Rows[0];
  EXPECT_LT(row.page->width(), row.hex->width());
  EXPECT_LT(row.adr->width(), row.dec->width());
  EXPECT_GE(row.dec->width(), row.dec->fontMetrics().horizontalAdvance(QStringLiteral("65535")));
}

TEST_F(ViewerTest, AFullFileAndAnOversizedOne) {
  // 33980 samples at 5 ms fill 3398 blocks, and the axis ends at 33980 × 0.005 = 169.9 s.
  Load(Write(QStringLiteral("full.dtl"), MakeFile(33980, 5)));
  EXPECT_EQ(Form9->ViewerSampleCount, 33980);
  EXPECT_EQ(Form9->SLScope1->PointCount(0), 33980);
  EXPECT_DOUBLE_EQ(Form9->ViewerSamples.front().Time, 0.005);
  EXPECT_DOUBLE_EQ(Form9->SLScope1->XMax(), 169.9);
  EXPECT_TRUE(messages.empty());

  // Yes answers the reset question for the load that follows. Message 0 is that question and
  // message 1 reports the size. The sample count is capped at kMaxSamples.
  messageAnswers.push_back(kavex::IDYES);
  Load(Write(QStringLiteral("big.dtl"), MakeFile(kMaxSamples + 20, 1)));
  EXPECT_EQ(Form9->ViewerSampleCount, kMaxSamples);
  EXPECT_EQ(Form9->SLScope1->PointCount(0), kMaxSamples);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[1].text.contains(QStringLiteral("1024000"))) << messages[1].text.toStdString();
}

TEST_F(ViewerTest, ASampleWithValidZeroShowsItsRowsRed) {
  QByteArray bytes = MakeFile(10, 100);
  // The 720 bytes of header and info come first, then sample 9 sits at 9 × 24, and byte 22 within
  // a sample is its Valid flag.
  bytes[720 + 9 * 24 + 22] = 0;  // the last sample
  Load(Write(QStringLiteral("v.dtl"), bytes));
  // Valid zero reddens every row in use but leaves the unused row grey, and the value itself is
  // still shown.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(Name(r), QColor(255, 0, 0)) << r;
  EXPECT_EQ(Name(3), QColor(192, 192, 192));
  EXPECT_EQ(Form9->Rows[0].dec->text(), QStringLiteral("10"));
}

// x is the cursor position in seconds and selected is a 1-based sample. panel is the expected
// Panel2 text, or nullptr to skip that check.
struct CursorCase {
  const char* name;
  int samples;
  std::uint16_t deltaMs;
  double x;
  int selected;  // 0: the read-out stays at the last sample loaded
  const char* panel;
};

TEST_F(ViewerTest, CursorSelectsTheSampleAtItsPosition) {
  // The 25-sample case really holds 30 samples, since MakeFile fills whole blocks, so sample 20
  // exists. With 10 samples at 1 s, 20 s lies past the end and the selection stays where it was.
  const CursorCase cases[] = {
      {"0.5 s, ten samples a second", 20, 100, 0.5, 5, "X:=  0,50 sec"},
      {"between two samples, forward", 20, 100, 0.55, 6, "X:=  0,55 sec"},
      {"20 s, one sample a second", 30, 1000, 20.0, 20, "X:= 20,00 sec"},
      {"20.5 s, one sample a second", 120, 1000, 20.5, 20, "X:= 20,50 sec"},
      {"estimate beyond a short file", 25, 1000, 20.0, 20, "X:= 20,00 sec"},
      {"beyond the last sample", 10, 1000, 20.0, 0, "X:= 20,00 sec"},
      {"before the first sample", 10, 1000, 0.5, 0, "X:=  0,50 sec"},
      {"far out", 10, 1000, 1e300, 0, nullptr},
      {"far below", 10, 1000, -1e300, 0, nullptr},
  };
  for (const CursorCase& c : cases) {
    // Every load after the first in this loop lands on a loaded file, and Yes answers its reset
    // question.
    messageAnswers.push_back(kavex::IDYES);
    Load(Write(QStringLiteral("c.dtl"), MakeFile(c.samples, c.deltaMs)));
    // The selection before the cursor moves is the expected result for the cases that leave it
    // alone.
    const int last = Form9->SelectedSample;
    Form9->SLScope1->SetCursorX(2, c.x);
    EXPECT_EQ(Form9->SelectedSample, c.selected ? c.selected : last) << c.name;
    if (c.panel) {
      EXPECT_EQ(Form9->Panel2->text(), QString::fromLatin1(c.panel)) << c.name;
    }
    if (c.selected) {
      EXPECT_EQ(Form9->Rows[0].dec->text(), QString::number(c.selected)) << c.name;
    }
  }
}

TEST_F(ViewerTest, MouseOverThePlotSelectsASample) {
  // A fixed window size keeps the plot's pixel-to-axis mapping stable. 100 samples at 100 ms span
  // 0 to 10 s.
  Form9->resize(1225, 634);
  Load(Write(QStringLiteral("m.dtl"), MakeFile(100, 100)));
  kavex::TSLScope* scope = Form9->SLScope1;
  const QRect plot = scope->PlotRect();
  // Half-way along the axis of 0 .. 10 s.
  const QPoint mid(plot.left() + (plot.width() - 1) / 2, plot.center().y());
  QTest::mouseMove(scope, mid);
  // The expected x is read back from the same pixel, so the pixel rounding does not matter. The
  // chosen sample must then lie within 0.1 s of it.
  const double x = scope->PixelToAxis(mid)->x();
  EXPECT_NEAR(Form9->CursorX, x, 1e-9);
  EXPECT_NEAR(Form9->ViewerSamples[std::size_t(Form9->SelectedSample - 1)].Time, x, 0.1);
  // Outside the plot area the last position stays.
  QTest::mouseMove(scope, QPoint(2, 2));
  EXPECT_NEAR(Form9->CursorX, x, 1e-9);
  // A cursor dragged with the mouse.
  const int cursorPx = scope->XToPixel(scope->CursorX(0));
  QTest::mousePress(scope, Qt::LeftButton, {}, QPoint(cursorPx, plot.center().y()));
  QTest::mouseMove(scope, QPoint(plot.left() + (plot.width() - 1) / 4, plot.center().y()));
  QTest::mouseRelease(scope, Qt::LeftButton, {}, QPoint(plot.left() + (plot.width() - 1) / 4, plot.center().y()));
  EXPECT_NEAR(scope->CursorX(0), 2.5, 0.05);
  EXPECT_NEAR(Form9->ViewerSamples[std::size_t(Form9->SelectedSample - 1)].Time, 2.5, 0.1);
}

TEST_F(ViewerTest, NoOverlaysTheSecondFileAndAnUncheckedChannelStaysCleared) {
  Load(Write(QStringLiteral("a.dtl"), MakeFile(10, 100)));
  messageAnswers.push_back(kavex::IDNO);
  Load(Write(QStringLiteral("b.dtl"), MakeFile(20, 1000)));
  // No keeps the first file's points, so 10 + 20 = 30. XMax and the sample count then follow the
  // second file alone: 20 samples at 1 s.
  EXPECT_EQ(Form9->SLScope1->PointCount(0), 30);
  EXPECT_DOUBLE_EQ(Form9->SLScope1->XMax(), 20.0);
  EXPECT_EQ(Form9->ViewerSampleCount, 20);

  QCheckBox* d2 = Form9->findChild<QCheckBox*>(QStringLiteral("CheckBox19"));
  ASSERT_NE(d2, nullptr);
  EXPECT_EQ(d2->text(), QStringLiteral("D2"));
  EXPECT_EQ(Form9->SLScope1->PointCount(2), 30);
  const QPoint box(8, d2->height() / 2);  // on the box itself
  // x = 8 hits the box itself rather than its label. Unchecking clears trace 2, and checking it
  // again does not bring the points back, while trace 0 keeps its 30.
  QTest::mouseClick(d2, Qt::LeftButton, {}, box);
  EXPECT_FALSE(d2->isChecked());
  EXPECT_EQ(Form9->SLScope1->PointCount(2), 0);
  QTest::mouseClick(d2, Qt::LeftButton, {}, box);
  EXPECT_TRUE(d2->isChecked());
  EXPECT_EQ(Form9->SLScope1->PointCount(2), 0);
  EXPECT_EQ(Form9->SLScope1->PointCount(0), 30);

  // "Reset Diagram": Yes clears all; the samples stay for the read-out.
  messageAnswers.push_back(kavex::IDYES);
  QTest::mouseClick(Form9->LMDSpeedButton2, Qt::LeftButton);
  EXPECT_EQ(Form9->SLScope1->PointCount(0), 0);
  Form9->SLScope1->SetCursorX(0, 5.0);
  EXPECT_EQ(Form9->SelectedSample, 5);
}

}  // namespace

}  // namespace logviewer_test
}  // namespace
