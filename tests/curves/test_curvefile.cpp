// Curve files: the file unit, and opening and saving from the curve editor.
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <cstring>
#include <optional>

#include "editor_support.h"
#include "support/file_messages.h"
#include "support/file_size_limit.h"

namespace {
namespace curvefile_test {

namespace {

using curvetest::Bytes;
using curvetest::EditorTest;
using curvetest::ReadRaw;
using curvetest::SampleCurve;
using curvetest::WriteRaw;

// Each case writes its bytes to the same file and reads them into a record first filled with 0x5A.
// An Ok read must give exactly the good bytes, and any other status must leave the record as it
// was. Bytes past the record are accepted, while 515 of the 516 bytes already give TooShort.
TEST(CurveFileUnit, ReadChecksSizeAndMagicBeforeTouchingTheRecord) {
  QTemporaryDir dir;
  const QByteArray good = Bytes(SampleCurve());
  struct Case {
    const char* name;
    QByteArray bytes;
    kavex::RecordReadStatus status;
  };
  QByteArray wrongMagic = good;
  // Changing the fourth byte of the magic is enough for BadMagic.
  wrongMagic[3] = '6';
  QByteArray lowerCase = good;
  // "skp5" in place of "SKP5" is refused too, so the magic is compared with its case.
  lowerCase.replace(0, 4, "skp5");
  const Case cases[] = {
      {"whole", good, kavex::RecordReadStatus::Ok},
      {"one byte more", good + QByteArray(1, 'x'), kavex::RecordReadStatus::Ok},
      {"one byte short", good.left(515), kavex::RecordReadStatus::TooShort},
      {"empty", QByteArray(), kavex::RecordReadStatus::TooShort},
      {"wrong magic", wrongMagic, kavex::RecordReadStatus::BadMagic},
      {"magic in lower case", lowerCase, kavex::RecordReadStatus::BadMagic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QStringLiteral("c.skp"));
    WriteRaw(path, c.bytes);
    TCurveRecord read{};
    // A read that failed but still copied part of the file would show up here as a byte that is no
    // longer 0x5A.
    std::memset(&read, 0x5A, sizeof read);
    const TCurveRecord untouched = read;
    const auto result = kavex::ReadCurveFile(path, read);
    EXPECT_EQ(result.status, c.status);
    if (c.status == kavex::RecordReadStatus::Ok) EXPECT_EQ(Bytes(read), good);
    else EXPECT_EQ(std::memcmp(&read, &untouched, sizeof read), 0);
  }
  TCurveRecord read{};
  // A file that does not exist and a path that is a folder both end as OpenFailed. Neither is a
  // size or magic error.
  EXPECT_EQ(kavex::ReadCurveFile(dir.filePath(QStringLiteral("missing.skp")), read).status,
            kavex::RecordReadStatus::OpenFailed);
  EXPECT_EQ(kavex::ReadCurveFile(dir.path(), read).status, kavex::RecordReadStatus::OpenFailed);
}

TEST(CurveFileUnit, WriteRoundTripAndFailedWriteKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("round"));
  const TCurveRecord c = SampleCurve();
  ASSERT_TRUE(kavex::WriteCurveFile(path, c));
  EXPECT_EQ(ReadRaw(path), Bytes(c));
  TCurveRecord back{};
  ASSERT_TRUE(kavex::ReadCurveFile(path, back).ok());
  EXPECT_EQ(std::memcmp(&back, &c, sizeof c), 0);
  QString error;
  // A path whose folder is missing fails and fills the error text. The record writer reports this
  // as CreateFailed, which keeps it apart from WriteFailed below.
  EXPECT_FALSE(kavex::WriteCurveFile(dir.filePath(QStringLiteral("no/such/folder/x.skp")), c, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(kavex::WriteCurveRecord(dir.filePath(QStringLiteral("no/such/folder/x.skp")), c),
            kavex::RecordWriteStatus::CreateFailed);
  // A write that fails half way (the disk full) keeps the old file.
  TCurveRecord other = SampleCurve(QStringLiteral("Andere"));
  {
    // The limit holds only inside this block, so the 516-byte write fails part way. The read after
    // the block is not limited and finds the first curve's bytes.
    const FileSizeLimit limit(100);
    EXPECT_EQ(kavex::WriteCurveRecord(path, other), kavex::RecordWriteStatus::WriteFailed);
  }
  EXPECT_EQ(ReadRaw(path), Bytes(c));
}

// ---- from the editor -----------------------------------------------------------------

class CurveFileTest : public EditorTest {
 protected:
  // Slot 5 holds a curve named "Im Slot" and the editor is open on it. No message may be pending,
  // so every test counts only its own messages.
  void SetUp() override {
    EditorTest::SetUp();
    PutSlot(5, SampleCurve(QStringLiteral("Im Slot")));
    OpenEditor(5);
    ASSERT_TRUE(messages.empty());
  }
  // The path is queued as the next file dialog's answer before the menu action asks for it.
  void Open(const QString& path) {
    fileAnswers.push_back(path);
    Formkennlinien->ffnen1->trigger();
  }
};

TEST_F(CurveFileTest, BadFilesChangeNothingAndSayWhy) {
  const QByteArray good = Bytes(SampleCurve(QStringLiteral("Aus Datei")));
  QByteArray wrong = good;
  wrong[0] = 'X';
  QByteArray lower = good;
  lower.replace(0, 4, "skp5");
  struct Case {
    const char* name;
    QByteArray bytes;
    // A pointer to a catalogue member, so the expected text is read from Formstart's catalogue in
    // the language in use.
    QString TMessageCatalogue::*message;
    QString reason;  // on the line that names the file
  };
  const Case cases[] = {
      {"short", good.left(100), &TMessageCatalogue::MsgFileReadError,
       QStringLiteral("100 Bytes, der Datensatz hat 516")},
      {"wrong magic", wrong, &TMessageCatalogue::MsgNotParamFile, QString()},
      {"skp5", lower, &TMessageCatalogue::MsgNotParamFile, QString()},
  };
  const TCurveRecord before = WorkCurve;
  const TCurveRecord slotBefore = ParamImage.Curve(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every bad file closes the editor, so it has to be reopened on slot 5 before the next case.
    if (!Formkennlinien->isVisible()) OpenEditor(5);
    messages.clear();
    const QString path = folder.filePath(QStringLiteral("bad.skp"));
    WriteRaw(path, c.bytes);
    Open(path);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].text, FileMessageText(Formstart->*c.message, path, c.reason));
    EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionError);
    EXPECT_EQ(std::memcmp(&before, &WorkCurve, sizeof before), 0);
    // A refused file leaves no file name on the slot.
    EXPECT_EQ(kavex::CurveFileNameSlot(5), QString());
    // The editor closes; the slot in the image is as it was.
    EXPECT_FALSE(Formkennlinien->isVisible());
    EXPECT_EQ(std::memcmp(&slotBefore, &ParamImage.Curve(5), sizeof slotBefore), 0);
  }
  // With edits not yet stored the editor asks first: Cancel keeps it open on
  // the edited curve, OK closes it and the edits go.
  const QString path = folder.filePath(QStringLiteral("bad.skp"));
  OpenEditor(5);
  // An entry in the grid marks the curve as modified, which makes the next open ask before
  // closing.
  EnterInCell(Formkennlinien->StringGrid1, 6, 3, QStringLiteral("77,7"));
  ASSERT_EQ(Formkennlinien->CurveModified, 1);
  const TCurveRecord edited = WorkCurve;
  messages.clear();
  // The answers go in order: OK on the refusal, then Cancel on MsgReallyCancel. The editor stays
  // open with the edited curve.
  messageAnswers = {kavex::IDOK, kavex::IDCANCEL};
  Open(path);
  EXPECT_EQ(MessageTexts(),
            (QStringList{FileMessageText(Formstart->MsgNotParamFile, path), Formstart->MsgReallyCancel}));
  EXPECT_TRUE(Formkennlinien->isVisible());
  EXPECT_EQ(std::memcmp(&edited, &WorkCurve, sizeof edited), 0);
  // OK to both closes the editor. The edits were never stored, so slot 5 in the image is
  // unchanged.
  messageAnswers = {kavex::IDOK, kavex::IDOK};
  Open(path);
  EXPECT_FALSE(Formkennlinien->isVisible());
  EXPECT_EQ(std::memcmp(&slotBefore, &ParamImage.Curve(5), sizeof slotBefore), 0);
  // The dialog starts in the curve folder with "*.skp".
  ASSERT_FALSE(fileDialogs.empty());
  EXPECT_EQ(QDir(fileDialogs.back().folder), QDir(folder.path()));
  EXPECT_EQ(fileDialogs.back().presetName, QStringLiteral("*.skp"));
  EXPECT_FALSE(fileDialogs.back().save);
}

TEST_F(CurveFileTest, OpenShowsTheFileAndNamesItInTheSlot) {
  const TCurveRecord fromFile = SampleCurve(QStringLiteral("Aus Datei"));
  const QString path = folder.filePath(QStringLiteral("lang.skp"));
  // This gives 516 + 4 = 520 bytes. Only the first record is read, and the tail causes no message.
  WriteRaw(path, Bytes(fromFile) + QByteArray("tail"));  // 520 bytes: the first record counts
  Open(path);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(std::memcmp(&WorkCurve, &fromFile, sizeof fromFile), 0);
  EXPECT_EQ(CurveFileName, path);
  EXPECT_EQ(kavex::CurveFileNameSlot(5), path);
  // The caption is built as "Spindeltyp: " and the name, 23 blanks, "Filename:" and the path, then
  // "Spindel Nr.:5".
  EXPECT_EQ(Formkennlinien->Caption(), QStringLiteral("Spindeltyp: Aus Datei") + QString(23, QLatin1Char(' ')) +
                                           QStringLiteral("Filename:") + path + QStringLiteral("Spindel Nr.:5"));
  EXPECT_TRUE(Formkennlinien->Edit1->text().startsWith(QStringLiteral("Aus Datei")));
  // The image slot changes only when the user stores.
  EXPECT_EQ(kavex::FixedText(ParamImage.Curve(5).SpindleName, kavex::TextTrim::Trailing), QStringLiteral("Im Slot"));
}

TEST_F(CurveFileTest, ReadOnlyFileOpensAndKeepsItsMode) {
  const QString path = folder.filePath(QStringLiteral("geschuetzt.skp"));
  WriteRaw(path, Bytes(SampleCurve(QStringLiteral("Geschuetzt"))));
  // Only read permissions are set, so the owner can no longer write the file.
  const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  ASSERT_TRUE(QFile::setPermissions(path, readOnly));
  const QFile::Permissions mode = QFileInfo(path).permissions();
  Open(path);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(Formkennlinien->Edit1->text().startsWith(QStringLiteral("Geschuetzt")));
  EXPECT_EQ(QFileInfo(path).permissions(), mode);
  EXPECT_FALSE(QFileInfo(path).permissions() & QFile::WriteOwner);
  // The owner's write permission is given back once the checks are done.
  QFile::setPermissions(path, readOnly | QFile::WriteOwner);
}

TEST_F(CurveFileTest, LongAndNonAsciiPaths) {
  QString longDir = folder.path();
  while (longDir.size() < 150) longDir += QStringLiteral("/verzeichnis_mit_langem_namen");
  ASSERT_TRUE(QDir().mkpath(longDir));
  const QString longPath = longDir + QStringLiteral("/kurve.skp");
  ASSERT_GT(longPath.size(), 128);
  WriteRaw(longPath, Bytes(SampleCurve(QStringLiteral("Lang"))));
  Open(longPath);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(Formkennlinien->Edit1->text().startsWith(QStringLiteral("Lang")));
  // The file opens under its full path. Only the stored name is cut to its first 128 characters.
  EXPECT_EQ(CurveFileName, longPath.left(128));
  EXPECT_EQ(kavex::CurveFileNameSlot(5), longPath.left(128));

  const QString umlaut = folder.filePath(QStringLiteral("Spindel_Größe_µ.skp"));
  WriteRaw(umlaut, Bytes(SampleCurve(QStringLiteral("Umlaut"))));
  Open(umlaut);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(Formkennlinien->Edit1->text().startsWith(QStringLiteral("Umlaut")));
  // A name with umlauts and µ is kept whole when it fits.
  EXPECT_EQ(kavex::CurveFileNameSlot(5), umlaut);

  // A save under a long name writes the whole path.
  const QString longSave = longDir + QStringLiteral("/gespeichert");
  fileAnswers.push_back(longSave);
  Formkennlinien->Speichern1->trigger();
  // The save itself uses the whole long path, and only the name kept in CurveFileName is cut.
  EXPECT_EQ(ReadRaw(longSave).size(), 516);
  EXPECT_EQ(CurveFileName, longSave.left(128));
}

TEST_F(CurveFileTest, NewThenSaveWritesABlankCurveUnderTheNameAsTyped) {
  Formkennlinien->Neu1->trigger();
  messages.clear();
  // Panel8 is hidden first, so the check below can show that storing the curve made it visible
  // again.
  Formstart->Panel8->hide();
  const QString path = folder.filePath(QStringLiteral("leer"));
  fileAnswers.push_back(path);
  Formkennlinien->Speichern1->trigger();
  EXPECT_TRUE(messages.empty());
  ASSERT_TRUE(fileDialogs.back().save);
  const QByteArray bytes = ReadRaw(path);
  ASSERT_EQ(bytes.size(), 516);
  // A blank curve is "SKP5", 32 blanks for the name and 480 zero bytes: 4 + 32 + 480 = 516.
  EXPECT_EQ(bytes.left(4), QByteArray("SKP5"));
  EXPECT_EQ(bytes.mid(4, 32), QByteArray(32, ' '));
  EXPECT_EQ(bytes.mid(36), QByteArray(480, '\0'));
  // The name is used as typed, and no ".skp" is added.
  EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".skp")));
  EXPECT_EQ(Formkennlinien->CurveModified, 0);
  EXPECT_EQ(kavex::CurveFileNameSlot(5), path);
  // The slot was stored too, and differs from the converter now.
  EXPECT_FALSE(kavex::CurveSlotUsed(5));
  EXPECT_FALSE(Formstart->Panel8->isHidden());
  // It opens again.
  Open(path);
  EXPECT_TRUE(messages.empty());
}

TEST_F(CurveFileTest, SaveRoundTripAndFailedSaveAsksToRetry) {
  EnterInCell(Formkennlinien->StringGrid1, 6, 3, QStringLiteral("77,7"));
  // Grid values are stored in tenths: "77,7" becomes 777, and "80" below becomes 800.
  ASSERT_EQ(WorkCurve.VoltageFullLoad[1], 777);
  // A folder that does not exist: the user tries again (No), then picks a good name.
  const QString bad = folder.filePath(QStringLiteral("fehlt/kurve.skp"));
  const QString good = folder.filePath(QStringLiteral("kurve.skp"));
  // The first dialog gives the missing folder and creating it fails. "No" on the retry question
  // means try again, so the second dialog gives the good name.
  fileAnswers = {bad, good};
  messageAnswers = {kavex::IDNO};
  Formkennlinien->Speichern1->trigger();
  EXPECT_EQ(MessageTexts(), QStringList{FileMessageText(Formstart->MsgFileCreateRetry, bad, NoSuchFile())});
  EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionError);
  TCurveRecord back{};
  ASSERT_TRUE(kavex::ReadCurveFile(good, back).ok());
  EXPECT_EQ(std::memcmp(&back, &WorkCurve, sizeof back), 0);
  EXPECT_EQ(back.VoltageFullLoad[1], 777);
  EXPECT_FALSE(kavex::CheckPrfSum(back));

  // OK on a modified curve asks to save; its retry text is the twin text.
  EnterInCell(Formkennlinien->StringGrid1, 6, 4, QStringLiteral("80"));
  messages.clear();
  fileAnswers = {bad};
  // The first Yes answers the save question and the second gives the failed save up. The editor
  // still closes and the slot keeps the edit (80 → 800).
  messageAnswers = {kavex::IDYES, kavex::IDYES};
  QTest::mouseClick(Formkennlinien->Button2, Qt::LeftButton);
  EXPECT_EQ(MessageTexts(), (QStringList{Formstart->MsgSaveChanges,
                                         FileMessageText(Formstart->MsgFileCreateRetry2, bad, NoSuchFile())}));
  EXPECT_EQ(messages[1].caption, Formstart->MsgCaptionAttention);
  EXPECT_FALSE(Formkennlinien->isVisible());
  EXPECT_EQ(ParamImage.Curve(5).VoltageFullLoad[2], 800);
}

// The retry question of a save, shown in a real message box: Esc gives the
// save up (it does not try again). A file that was created but could not be
// written is not called a creation failure.
TEST_F(CurveFileTest, EscOnTheRetryQuestionEndsTheSave) {
  const QString bad = folder.filePath(QStringLiteral("fehlt/kurve.skp"));
  const QString full = folder.filePath(QStringLiteral("voll.skp"));
  // With an empty handler the program's real QMessageBox appears, and the timer has to answer it.
  kavex::SetMessageBoxHandler({});  // the program's own box from here on
  QStringList shown;
  QTimer esc;
  // Every 20 ms the timer looks for the active modal box, notes its text and presses Esc on it. A
  // box already gone is skipped.
  QObject::connect(&esc, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    shown << box->text();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  esc.start(20);
  struct Case {
    const char* name;
    QString path;
    bool full;  // the disk is full: created, not written
    QString question;
  };
  const Case cases[] = {
      {"cannot be created", bad, false, FileMessageText(Formstart->MsgFileCreateRetry, bad, NoSuchFile())},
      {"cannot be written", full, true,
       QStringLiteral("Fehler beim Schreiben der Datei - Abbruch \"ja\" oder \"nein\" (nochmal probieren) ?")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    fileDialogs.clear();
    // The second name would be used only if Esc tried the save again. The check of a single dialog
    // below proves that it does not.
    fileAnswers = {c.path, folder.filePath(QStringLiteral("nicht gefragt.skp"))};
    {
      std::optional<FileSizeLimit> limit;
      // Only the "full" case limits the size, so the file is created but cannot be written. The
      // limit ends with the block, before the checks.
      if (c.full) limit.emplace(100);
      Formkennlinien->Speichern1->trigger();
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(c.question)) << shown[0].toStdString();
    EXPECT_EQ(fileDialogs.size(), 1u) << "Esc chose again";
    // Neither the missing folder's file nor the partly written file remains.
    EXPECT_FALSE(QFileInfo::exists(c.path));
  }
}

// Quitting with a save that cannot be written reports it and keeps the
// editor open; a save that works then closes it. A file that cannot even be
// created asks whether to give up, and giving up ends the quit.
TEST_F(CurveFileTest, QuitStaysOpenWhenTheSaveCannotBeWritten) {
  EnterInCell(Formkennlinien->StringGrid1, 6, 3, QStringLiteral("77,7"));
  const QString path = folder.filePath(QStringLiteral("voll.skp"));
  messages.clear();
  fileAnswers = {path};
  messageAnswers = {kavex::IDYES};
  {
    // With the limit, the save after Yes creates the file but fails while writing. That gives a
    // write report rather than the create question.
    const FileSizeLimit limit(100);
    Formkennlinien->Beenden1->trigger();
  }
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, Formstart->MsgSaveChanges);
  EXPECT_EQ(messages[1].caption, Formstart->MsgCaptionError);
  // The report names the file and the system's reason on its second line.
  const QStringList report = messages[1].text.split(QLatin1Char('\n'));
  // The report has exactly two lines: the fixed text, then the native path, ": " and a reason that
  // is not empty.
  ASSERT_EQ(report.size(), 2) << messages[1].text.toStdString();
  EXPECT_EQ(report[0], QStringLiteral("Fehler beim Schreiben der Datei !!"));
  EXPECT_TRUE(report[1].startsWith(QDir::toNativeSeparators(path) + QStringLiteral(": ")));
  EXPECT_GT(report[1].size(), QDir::toNativeSeparators(path).size() + 2);
  EXPECT_TRUE(Formkennlinien->isVisible());
  EXPECT_FALSE(QFileInfo::exists(path));
  // The slot was stored before the failed save, so it already has 777 while the file does not
  // exist.
  EXPECT_EQ(ParamImage.Curve(5).VoltageFullLoad[1], 777);  // the slot has the curve

  // Without the limit the same quit saves and closes, and the file reads back with 777.
  messages.clear();
  fileAnswers = {path};
  messageAnswers = {kavex::IDYES};
  Formkennlinien->Beenden1->trigger();
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgSaveChanges});
  EXPECT_FALSE(Formkennlinien->isVisible());
  TCurveRecord back{};
  ASSERT_TRUE(kavex::ReadCurveFile(path, back).ok());
  EXPECT_EQ(back.VoltageFullLoad[1], 777);

  // A folder that does not exist: the create question; "give up" ends the quit.
  OpenEditor(5);
  EnterInCell(Formkennlinien->StringGrid1, 6, 4, QStringLiteral("80"));
  messages.clear();
  const QString missingFolder = folder.filePath(QStringLiteral("fehlt/kurve.skp"));
  fileAnswers = {missingFolder};
  // Yes to saving, then Yes to giving up on the create question, ends the quit with the editor
  // closed.
  messageAnswers = {kavex::IDYES, kavex::IDYES};
  Formkennlinien->Beenden1->trigger();
  EXPECT_EQ(MessageTexts(), (QStringList{Formstart->MsgSaveChanges,
                                         FileMessageText(Formstart->MsgFileCreateRetry, missingFolder, NoSuchFile())}));
  EXPECT_FALSE(Formkennlinien->isVisible());
}

TEST_F(CurveFileTest, EmptySlotOffersAFileAtActivation) {
  Formkennlinien->Hide();
  // With the current index at 8 while slot 9 opens, the activation asks only MsgNoCurveLoaded. Yes
  // to that leads to the file dialog.
  ParamImage.General.Options.CurrentCurveIndex = 8;
  const QString path = folder.filePath(QStringLiteral("neun.skp"));
  WriteRaw(path, Bytes(SampleCurve(QStringLiteral("Neun"))));
  messageAnswers = {kavex::IDYES};
  fileAnswers = {path};
  messages.clear();
  OpenEditor(9);
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgNoCurveLoaded});
  EXPECT_TRUE(Formkennlinien->Edit1->text().startsWith(QStringLiteral("Neun")));
  EXPECT_EQ(Formkennlinien->Caption(), QStringLiteral("Spindel Nr.:9"));
  EXPECT_EQ(kavex::CurveFileNameSlot(9), path);
  // The file's curve is only shown, and slot 9 counts as used only once it is stored.
  EXPECT_FALSE(kavex::CurveSlotUsed(9));  // until the user stores

  // A bad file there: the reason, and the editor closes.
  Formkennlinien->Hide();
  // A file of 20 bytes fails the size check with the reason "20 Bytes, der Datensatz hat 516".
  WriteRaw(path, QByteArray(20, 'x'));
  messageAnswers = {kavex::IDYES};
  fileAnswers = {path};
  messages.clear();
  OpenEditor(9);
  EXPECT_EQ(MessageTexts(), (QStringList{Formstart->MsgNoCurveLoaded,
                                         FileMessageText(Formstart->MsgFileReadError, path,
                                                         QStringLiteral("20 Bytes, der Datensatz hat 516"))}));
  // The editor closes, the slot stays empty.
  EXPECT_FALSE(Formkennlinien->isVisible());
  EXPECT_FALSE(kavex::CurveSlotUsed(9));
}

}  // namespace

}  // namespace curvefile_test
}  // namespace
