// Project files: the file format unit, and opening and saving from the main
// window with the dialog and message doubles.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "common/projectfile.h"
#include "curves/spindelform1.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "support/core/ordinary_file_user.h"
#include "support/file_messages.h"
#include "support/program_fixture.h"
#include "support/user_input.h"

namespace {
namespace project_files_test {

namespace {

// Copies the image's bytes into a QByteArray, so whole records can be compared with EXPECT_EQ,
// written to disk and matched against file contents.
QByteArray ImageAsBytes(const TParameterImage& image) {
  const auto b = kavex::ImageBytes(image);
  return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

// A project with content in every part of the record.
TParameterImage SampleImage(std::uint16_t currentIndex = 2) {
  TParameterImage image{};
  // Fills the record with the pattern i*7+3 cut to a byte, so every position holds its own nonzero
  // value: byte 0 is 3, byte 1 is 10, byte 37 is 262 mod 256 = 6.
  auto bytes = kavex::ImageBytes(image);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  // The magic is set after the fill so the pattern does not overwrite it and ReadProjectFile
  // accepts the result.
  kavex::SetImageMagic(image);
  // All sixteen names are cleared first, so only slots 1 and 3 carry a name and the display tests
  // can expect MsgNotUsed for the others.
  for (int slot = 1; slot <= 16; ++slot) kavex::SetFixedText(image.Curve(slot).SpindleName, QString());
  kavex::SetFixedText(image.Curve(1).SpindleName, QStringLiteral("Spindel eins mit langem Namen"));
  kavex::SetFixedText(image.Curve(3).SpindleName, QStringLiteral("Drei"));
  // Option words as the main window's controls store them.
  image.General.Options = TOptionsBlock{};
  image.General.Options.ProfibusAddress = 1;
  // The index counts from zero, as the main-window tests show: SampleImage(4) opens with SpinEdit1
  // at 5, and the default 2 gives slot 3.
  image.General.Options.CurrentCurveIndex = currentIndex;
  // Sums are computed last, after the names were changed, so each curve's checksum covers its
  // final content.
  for (int slot = 1; slot <= 16; ++slot) kavex::BerechnePrfSum(image.Curve(slot));
  return image;
}

// Truncate makes shorter content replace a longer old file completely. The ASSERTs only return
// from this helper, not from the calling test.
void WriteRaw(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadRaw(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as an empty array, so a missing file compares equal to
  // empty content.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---------------------------------------------------------------- the unit

TEST(ProjectFileUnit, ReadChecksSizeAndMagicBeforeTouchingTheImage) {
  QTemporaryDir dir;
  const TParameterImage sample = SampleImage();
  const QByteArray good = ImageAsBytes(sample);
  QByteArray wrongMagic = good;
  // Only the first byte changes, so the size stays right and only the magic check can reject it.
  wrongMagic[0] = 'X';
  struct Case {
    const char* name;
    QByteArray content;
    kavex::ProjectReadStatus status;
  } cases[] = {
      {"exact record", good, kavex::ProjectReadStatus::Ok},
      {"longer file", good + QByteArray(77, '\x55'), kavex::ProjectReadStatus::Ok},
      {"one byte short", good.left(good.size() - 1), kavex::ProjectReadStatus::TooShort},
      {"empty", QByteArray(), kavex::ProjectReadStatus::TooShort},
      {"wrong magic", wrongMagic, kavex::ProjectReadStatus::BadMagic},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QStringLiteral("case.ps5"));
    WriteRaw(path, c.content);
    TParameterImage target{};
    // Filling the target with 0xEE makes any partial copy by a failing read show up as a
    // difference from `before`.
    std::memset(&target, 0xEE, sizeof target);
    const TParameterImage before = target;
    const kavex::ProjectReadResult r = kavex::ReadProjectFile(path, target);
    EXPECT_EQ(r.status, c.status) << c.name;
    if (c.status == kavex::ProjectReadStatus::Ok) EXPECT_EQ(ImageAsBytes(target), good) << c.name;
    else EXPECT_EQ(ImageAsBytes(target), ImageAsBytes(before)) << c.name;
  }
  TParameterImage target{};
  // A missing file and a path that names a folder both end as OpenFailed, before any size or magic
  // check.
  EXPECT_EQ(kavex::ReadProjectFile(dir.filePath("missing.ps5"), target).status, kavex::ProjectReadStatus::OpenFailed);
  EXPECT_EQ(kavex::ReadProjectFile(dir.path(), target).status, kavex::ProjectReadStatus::OpenFailed);
}

TEST(ProjectFileUnit, FailedWriteLeavesThePreviousFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("keep.ps5"));
  WriteRaw(path, QByteArray("previous content"));
  // With every write bit removed, IsWriteProtected must report it and the write must fail without
  // touching the old content.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  EXPECT_TRUE(kavex::IsWriteProtected(path));
  EXPECT_FALSE(kavex::WriteProjectFile(path, SampleImage()));
  EXPECT_EQ(ReadRaw(path), QByteArray("previous content"));
  // A folder that does not exist.
  EXPECT_FALSE(kavex::WriteProjectFile(dir.filePath("no/such/folder/x.ps5"), SampleImage()));
  // A good write replaces the file whole.
  const QString fresh = dir.filePath(QStringLiteral("fresh.ps5"));
  // 20000 bytes is more than the record, so the comparison below shows that a good write truncates
  // instead of overwriting only the front.
  WriteRaw(fresh, QByteArray(20000, 'z'));
  ASSERT_TRUE(kavex::WriteProjectFile(fresh, SampleImage()));
  EXPECT_EQ(ReadRaw(fresh), ImageAsBytes(SampleImage()));
}

TEST(ProjectFileUnit, PathHelpers) {
  // The folder keeps its trailing separator, either slash style is recognised, and a bare name has
  // an empty folder.
  EXPECT_EQ(kavex::FolderOfPath("/a/b/c.ps5"), "/a/b/");
  EXPECT_EQ(kavex::FolderOfPath("C:\\p\\x.ps5"), "C:\\p\\");
  EXPECT_EQ(kavex::FolderOfPath("x.ps5"), "");
  // A dot in a folder name is not taken as an extension; a name that already has .ps5 or any other
  // extension is left as it is.
  EXPECT_EQ(kavex::WithProjectExtension("/a.b/name"), "/a.b/name.ps5");
  EXPECT_EQ(kavex::WithProjectExtension("/a/name.ps5"), "/a/name.ps5");
  EXPECT_EQ(kavex::WithProjectExtension("/a/name.txt"), "/a/name.txt");

  char field[8];
  std::memset(field, '#', sizeof field);
  // The limit is 6 in an 8-byte field. The non-ASCII letters take one byte each (0xE4, 0xFC), the
  // return value is the count copied, and the bytes behind them keep their '#', so no padding or
  // terminator is written.
  EXPECT_EQ(kavex::CopyPathIntoField(field, 6, QStringLiteral("/ä/ü")), 4u);
  EXPECT_EQ(QByteArray(field, 8), QByteArray("/\xE4/\xFC####", 8));
  // A longer path is cut at the limit: 6 bytes are copied and the return value is 6.
  EXPECT_EQ(kavex::CopyPathIntoField(field, 6, QStringLiteral("/longer/path")), 6u);
  EXPECT_EQ(QByteArray(field, 8), QByteArray("/longe##", 8));
}

// ---------------------------------------------------------------- the main window

class ProjectTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    savedCwd = QDir::currentPath();
    // The program folder points into the temporary folder, so the dialog-folder defaults resolve
    // there (see DialogFolders).
    Form1->ProgramDir = dir.path();
    // Loads the message catalogue, so the Msg* texts compared in the tests are filled in.
    Formstart->LoadMessages(0);
    DataPresent = 0;
    ParamImage = TParameterImage{};
    ShowMainWindow();
  }
  // The image, its backup and DataPresent are globals that outlive each test, so they are reset
  // here. The working directory is restored because the file operations may move it.
  void TearDown() override {
    QDir::setCurrent(savedCwd);
    ParamImage = TParameterImage{};
    ParamImageBackup = TParameterImage{};
    DataPresent = 0;
    ProgramTest::TearDown();
  }
  QString Path(const QString& name) const { return dir.filePath(name); }

  // The open, answered with `path`.
  void Open(const QString& path) {
    // The answer is queued for the file-dialog double before the menu item is chosen, because the
    // dialog opens during the Choose call.
    fileAnswers.push_back(path);
    user::Choose(Formstart->Projektffnen1);
  }

  QTemporaryDir dir;
  QString savedCwd;
};

TEST_F(ProjectTest, SaveThenOpenGivesTheImageBackWithThePathInItsTexts) {
  const TParameterImage sample = SampleImage(4);
  ParamImage = sample;
  Formstart->Panel5->setText(QStringLiteral("Projektname mit mehr als zweiunddreissig Zeichen"));
  const QString path = Path(QStringLiteral("round.ps5"));
  // The answer has no extension; the save appends .ps5, so the file appears at `path`.
  fileAnswers.push_back(Path(QStringLiteral("round")));  // the extension is added
  user::Choose(Formstart->Projektspeichern1);

  ASSERT_EQ(fileDialogs.size(), 1u);
  EXPECT_TRUE(fileDialogs[0].save);
  EXPECT_EQ(fileDialogs[0].filter, QStringLiteral("Projektdateien (*.ps5)"));
  EXPECT_EQ(fileDialogs[0].presetName, QStringLiteral("*.ps5"));
  EXPECT_TRUE(messages.empty());
  // The file holds the image as it was; the image keeps the project name.
  EXPECT_EQ(ReadRaw(path), ImageAsBytes(sample));
  EXPECT_EQ(kavex::FixedText(ParamImage.General.ProjectName), QStringLiteral("Projektname mit mehr als zweiund"));
  // After the save, the header and note texts are reset to 128 spaces in the image, although the
  // file kept the texts it had before.
  EXPECT_EQ(kavex::FixedText(ParamImage.HeaderText), QString(128, ' '));
  EXPECT_EQ(kavex::FixedText(ParamImage.General.NoteText), QString(128, ' '));
  EXPECT_EQ(Formstart->ProjectDir, dir.path() + "/");
  EXPECT_EQ(Formstart->ProjectDirKnown, 1);

  ParamImage = TParameterImage{};
  Formstart->Panel8->show();
  Formstart->ShowDataActive = 1;  // the main window is refreshing: the open leaves it alone
  Open(path);
  Formstart->ShowDataActive = 0;
  EXPECT_TRUE(messages.empty()) << MessageTexts().join("|").toStdString();
  // The current curve moved from 1 to 5: its handler shows the notice again.
  EXPECT_FALSE(Formstart->Panel8->isHidden());
  TParameterImage expected = sample;
  // Opening writes the file's path into both 128-byte texts, so the expected image is the sample
  // with those two fields replaced.
  kavex::CopyPathIntoField(expected.HeaderText, 128, path);
  kavex::CopyPathIntoField(expected.General.NoteText, 128, path);
  EXPECT_EQ(ImageAsBytes(ParamImage), ImageAsBytes(expected));
  EXPECT_EQ(DataPresent, 1);
  // Index 4 from SampleImage(4) becomes slot 5.
  EXPECT_EQ(Formstart->SpinEdit1->value(), 5);
  EXPECT_EQ(Spindelform->Label1->text(), QStringLiteral("Spindel eins mit"));
  EXPECT_EQ(Spindelform->Label2->text(), Formstart->MsgNotUsed);
  EXPECT_EQ(Spindelform->Label3->text(), QStringLiteral("Drei            "));
  // Used slot 1 expects blue and unused slot 2 expects grey.
  EXPECT_EQ(Spindelform->Panel01->Color(), QColor(0, 0, 255));
  EXPECT_EQ(Spindelform->Panel02->Color(), QColor(128, 128, 128));
  // The second dialog starts where the first file was chosen.
  ASSERT_EQ(fileDialogs.size(), 2u);
  EXPECT_FALSE(fileDialogs[1].save);
  // canonicalPath is compared because the temporary path may be reached through links.
  EXPECT_EQ(QDir(fileDialogs[1].folder).canonicalPath(), QDir(dir.path()).canonicalPath());
}

// A file that is not a project changes nothing of the image, the current
// curve or the notice (changes not yet written stay marked, so closing still
// offers to save them); the display shows the image again. A write-protected
// file says so first, whatever it holds.
TEST_F(ProjectTest, BadFilesChangeNothingAndSayWhy) {
  const QByteArray good = ImageAsBytes(SampleImage(9));
  QByteArray wrongMagic = good;
  // The first four bytes are replaced, so the size is right and only the magic check rejects the
  // file.
  std::memcpy(wrongMagic.data(), "PSZ4", 4);
  using M = QString TMessageCatalogue::*;
  struct Case {
    const char* name;
    QByteArray content;  // null: no file at all
    bool readOnly;
    std::vector<std::pair<M, M>> messages;  // text and caption of each box
    bool refreshed;                         // the display shows the image again
    QString reason;                         // the last box names the file, with this reason
  } cases[] = {
      {"missing file",
       QByteArray(),
       false,
       {{&TMessageCatalogue::MsgFileReadError, &TMessageCatalogue::MsgCaptionError}},
       false,
       NoSuchFile()},
      {"wrong magic",
       wrongMagic,
       false,
       {{&TMessageCatalogue::MsgNotParamFile, &TMessageCatalogue::MsgCaptionError}},
       true,
       QString()},
      {"short file",
       good.left(12091),
       false,
       {{&TMessageCatalogue::MsgNotParamFile, &TMessageCatalogue::MsgCaptionError}},
       true,
       QStringLiteral("12091 Bytes, der Datensatz hat 12092")},
      {"empty file",
       QByteArray(""),
       false,
       {{&TMessageCatalogue::MsgNotParamFile, &TMessageCatalogue::MsgCaptionError}},
       true,
       QStringLiteral("0 Bytes, der Datensatz hat 12092")},
      {"write-protected, wrong magic",
       wrongMagic,
       true,
       {{&TMessageCatalogue::MsgSaveUnderNewName, &TMessageCatalogue::MsgFileWriteProtected},
        {&TMessageCatalogue::MsgNotParamFile, &TMessageCatalogue::MsgCaptionError}},
       true,
       QString()},
  };
  // Each run uses its own file name, because a read-only file from an earlier run could not be
  // rewritten.
  int n = 0;
  for (const Case& c : cases) {
    for (bool noticeBefore : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (noticeBefore ? ", notice shown" : ", no notice"));
      const QString path = Path(QStringLiteral("bad%1.ps5").arg(n++));
      if (!c.content.isNull()) WriteRaw(path, c.content);
      if (c.readOnly) {
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
      }
      // The state before the open has slot 7 current and the display filled. Panel3 is then given
      // stale text, so a refresh shows the device text "Prüfstand" again.
      ParamImage = SampleImage(1);
      kavex::SetFixedText(ParamImage.Curve(7).SpindleName, QStringLiteral("vorher"));
      kavex::SetFixedText(ParamImage.General.DeviceText, QStringLiteral("Prüfstand"));
      Formstart->SpinEdit1->setValue(7);
      Formstart->ShowData();
      Formstart->Panel3->setText(QStringLiteral("nicht mehr aktuell"));
      const QByteArray before = ImageAsBytes(ParamImage);
      Formstart->Panel8->setVisible(noticeBefore);
      // Modified follows the notice, so both runs check that a failed open neither clears nor sets
      // it.
      Formstart->Modified = noticeBefore ? 1 : 0;
      // DataPresent starts at 0 so the check below shows that no failed open sets it.
      DataPresent = 0;
      messages.clear();

      Open(path);
      ASSERT_EQ(messages.size(), c.messages.size());
      for (std::size_t i = 0; i < c.messages.size(); ++i) {
        // The failure names the file; the notice about its protection does not.
        const QString text = Formstart->*c.messages[i].first;
        // Only the last box names the file and the reason through FileMessageText; the protection
        // notice that may come first is the plain catalogue text.
        EXPECT_EQ(messages[i].text, i + 1 == c.messages.size() ? FileMessageText(text, path, c.reason) : text);
        EXPECT_EQ(messages[i].caption, Formstart->*c.messages[i].second);
        EXPECT_EQ(messages[i].flags, 0x30);
      }
      EXPECT_EQ(ImageAsBytes(ParamImage), before);
      EXPECT_EQ(Formstart->SpinEdit1->value(), 7);
      EXPECT_EQ(Formstart->Panel8->isHidden(), !noticeBefore);
      EXPECT_EQ(Formstart->Modified, noticeBefore ? 1 : 0);
      EXPECT_EQ(DataPresent, 0);
      // Cases with `refreshed` expect the display redrawn from the unchanged image. A missing file
      // leaves the stale text.
      EXPECT_EQ(Formstart->Panel3->text(),
                c.refreshed ? QStringLiteral("Prüfstand") : QStringLiteral("nicht mehr aktuell"));
      if (c.readOnly) {
        // The file keeps its protection.
        EXPECT_FALSE(QFile::permissions(path) & QFileDevice::WriteOwner);
      }
    }
  }
}

TEST_F(ProjectTest, LongerFileLoadsItsFirstRecord) {
  const TParameterImage sample = SampleImage();
  const QString path = Path(QStringLiteral("long.ps5"));
  // This writes a valid record with 500 extra bytes behind it.
  WriteRaw(path, ImageAsBytes(sample) + QByteArray(500, '\x01'));
  // SampleImage() has index 2, which is slot 3, so the current curve does not change and the
  // notice is expected hidden afterwards.
  Formstart->SpinEdit1->setValue(3);  // already the project's current curve
  Formstart->Panel8->show();
  Open(path);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(Formstart->Panel8->isHidden());
  EXPECT_EQ(Formstart->SpinEdit1->value(), 3);
  // Only curves and file names are compared, because opening may write the path into the header
  // and note texts.
  EXPECT_EQ(std::memcmp(ParamImage.Curves, sample.Curves, sizeof sample.Curves), 0);
  EXPECT_EQ(std::memcmp(ParamImage.CurveFileNames, sample.CurveFileNames, sizeof sample.CurveFileNames), 0);
  EXPECT_EQ(DataPresent, 1);
}

TEST_F(ProjectTest, ReadOnlyProjectLoadsAndKeepsItsProtection) {
  const TParameterImage sample = SampleImage(0);
  const QString path = Path(QStringLiteral("protected.ps5"));
  WriteRaw(path, ImageAsBytes(sample));
  const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(path, readOnly));
  // The file's own bits (the "User" bits say what this user may do).
  const auto fileBits = [&path] {
    return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
  };

  Open(path);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Formstart->MsgSaveUnderNewName);
  EXPECT_EQ(messages[0].caption, Formstart->MsgFileWriteProtected);
  // Loaded as the file holds it (the path goes only into a project opened for writing).
  EXPECT_EQ(ImageAsBytes(ParamImage), ImageAsBytes(sample));
  EXPECT_EQ(DataPresent, 1);
  EXPECT_EQ(fileBits(), readOnly);
  EXPECT_EQ(ReadRaw(path), ImageAsBytes(sample));

  // Saving over it is refused and leaves it as it is.
  messages.clear();
  // IDYES answers the retry question by giving up, so only one dialog and one message are
  // expected.
  messageAnswers.push_back(kavex::IDYES);
  fileAnswers.push_back(path);
  user::Choose(Formstart->Projektspeichern1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            FileMessageText(Formstart->MsgFileCreateRetry, path, QStringLiteral("die Datei ist schreibgeschützt")));
  EXPECT_EQ(messages[0].caption, QString());
  // Yes and Esc both give up, so the file stays as it was.
  EXPECT_EQ(messages[0].flags, kavex::MB_YESNO | kavex::MB_ESCAPE_YES);  // Esc gives up
  EXPECT_EQ(ReadRaw(path), ImageAsBytes(sample));
  EXPECT_EQ(fileBits(), readOnly);
}

TEST_F(ProjectTest, FailedSaveAsksAndNoChoosesAgain) {
  const QString good = Path(QStringLiteral("second.ps5"));
  ParamImage = SampleImage();
  Formstart->Panel5->setText(QStringLiteral("Name"));
  // IDNO answers the retry question after the first, failing path, so the dialog opens again and
  // takes the second answer.
  messageAnswers.push_back(kavex::IDNO);
  fileAnswers.push_back(Path(QStringLiteral("missing/folder/first.ps5")));
  fileAnswers.push_back(good);
  user::Choose(Formstart->Projektspeichern1);
  ASSERT_EQ(messages.size(), 1u);
  // The question names the file and why it could not be made.
  EXPECT_EQ(messages[0].text, FileMessageText(Formstart->MsgFileCreateRetry,
                                              Path(QStringLiteral("missing/folder/first.ps5")), NoSuchFile()));
  EXPECT_EQ(fileDialogs.size(), 2u);
  // The failed attempt already reset the texts; the second file holds the
  // image as it was then, and the image is reset once more.
  TParameterImage reset = SampleImage();
  kavex::SetFixedText(reset.General.ProjectName, QStringLiteral("Name"));
  kavex::SetFixedText(reset.HeaderText, QString());
  kavex::SetFixedText(reset.General.NoteText, QString());
  EXPECT_EQ(ReadRaw(good), ImageAsBytes(reset));
  EXPECT_EQ(ImageAsBytes(ParamImage), ImageAsBytes(reset));
}

// The folder exists but this user may not write into it, a file in it may
// be writable: the retry question names the file and the folder, and says
// what became of the file; an old file stays as it was.
TEST_F(ProjectTest, SavingIntoAFolderWithoutWritePermissionNamesTheFileAndTheFolder) {
  const QString folder = Path(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const auto readable = ReadableByAll();
  const auto writable = FileWritableByAll();
  // The temporary folder stays writable for its owner, so `locked` can be reset and removed later.
  ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | QFileDevice::WriteOwner));
  const QString keep = folder + QStringLiteral("/keep.ps5");
  const QByteArray old = ImageAsBytes(SampleImage(5));
  WriteRaw(keep, old);
  // The old file stays writable while its folder is read-only, so the first case tests a writable
  // file in a folder where no new file can be made.
  ASSERT_TRUE(QFile::setPermissions(keep, writable));
  ASSERT_TRUE(QFile::setPermissions(folder, readable));
  // The message shows the folder with the platform's separators.
  const QString shownFolder = QDir::toNativeSeparators(folder);
  struct Case {
    QString path;
    QString reason;
  };
  const Case cases[] = {
      {keep, QStringLiteral("im Ordner %1 kann keine Datei angelegt werden (Zugriff verweigert), gespeichert wird über "
                            "eine neue Datei daneben; die alte Datei bleibt, wie sie war. Bitte in einem anderen "
                            "Ordner speichern")
                 .arg(shownFolder)},
      {folder + QStringLiteral("/project.ps5"),
       QStringLiteral("im Ordner %1 kann keine Datei angelegt werden (Zugriff verweigert); nichts wurde gespeichert. "
                      "Bitte in einem anderen Ordner speichern")
           .arg(shownFolder)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    ParamImage = SampleImage();
    messages.clear();
    messageAnswers.push_back(kavex::IDYES);  // quit
    fileAnswers.push_back(c.path);
    {
      // The scope limits the ordinary-user state to the menu call. If permissions do not restrict
      // this user, the folder is reopened before skipping so the temporary folder can be removed.
      const OrdinaryFileUser ordinary;
      if (!ordinary.PermissionsBite()) {
        QFile::setPermissions(folder, readable | QFileDevice::WriteOwner);
        GTEST_SKIP() << "this user writes into any folder";
      }
      user::Choose(Formstart->Projektspeichern1);
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, FileMessageText(Formstart->MsgFileCreateRetry, c.path, c.reason));
  }
  // Write access is restored before the checks and the cleanup. The old file must be unchanged,
  // and no new project file may exist.
  QFile::setPermissions(folder, readable | QFileDevice::WriteOwner);
  EXPECT_EQ(ReadRaw(keep), old);
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/project.ps5")));
}

TEST_F(ProjectTest, LongPathFillsBothTextsAndNothingBeyond) {
  // A path well over 128 characters.
  QString folder = dir.path();
  while (folder.size() < 190) folder += QStringLiteral("/verzeichnis_mit_langem_namen");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + QStringLiteral("/projekt.ps5");
  ASSERT_GT(path.size(), 200);
  ParamImage = SampleImage();
  fileAnswers.push_back(path);
  user::Choose(Formstart->Projektspeichern1);
  ASSERT_TRUE(messages.empty());
  ASSERT_TRUE(QFileInfo::exists(path));

  const TParameterImage sample = SampleImage();
  // The file is rewritten with a known record, because the save wrote the image with its texts
  // reset.
  WriteRaw(path, ImageAsBytes(sample));
  Open(path);
  ASSERT_TRUE(messages.empty());
  // The path is ASCII apart from the temporary folder, and only its first 128 bytes fit in each
  // field.
  const QByteArray head = path.toLatin1().left(128);
  EXPECT_EQ(QByteArray(ParamImage.HeaderText, 128), head);
  EXPECT_EQ(QByteArray(ParamImage.General.NoteText, 128), head);
  // The reserved area, the project name and the curves match the file, so nothing beyond the two
  // 128-byte texts is overwritten.
  EXPECT_EQ(std::memcmp(ParamImage.Reserved, sample.Reserved, sizeof sample.Reserved), 0);
  EXPECT_EQ(std::memcmp(ParamImage.General.ProjectName, sample.General.ProjectName, 32), 0);
  EXPECT_EQ(std::memcmp(ParamImage.Curves, sample.Curves, sizeof sample.Curves), 0);
  EXPECT_EQ(Formstart->ProjectDir, folder + "/");
}

TEST_F(ProjectTest, NonAsciiNameIsSavedAndOpenedUnderItsOwnName) {
  const QString path = Path(QStringLiteral("Größe ü €.ps5"));
  const TParameterImage sample = SampleImage();
  ParamImage = sample;
  fileAnswers.push_back(path);
  user::Choose(Formstart->Projektspeichern1);
  ASSERT_TRUE(messages.empty());
  EXPECT_EQ(ReadRaw(path), ImageAsBytes(sample));
  // The folder listing shows the exact Unicode name, so the save uses the name as given.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Größe ü €.ps5")});

  ParamImage = TParameterImage{};
  Open(path);
  ASSERT_TRUE(messages.empty());
  // The texts hold the path in CP1252 (ö, ü and € each one byte), cut to 128 bytes.
  const QByteArray field = kavex::EncodeCp1252(path).left(128);
  EXPECT_EQ(QByteArray(ParamImage.HeaderText, field.size()), field);
  EXPECT_EQ(DataPresent, 1);
}

TEST_F(ProjectTest, CancelChangesNothing) {
  ParamImage = SampleImage();
  const QByteArray before = ImageAsBytes(ParamImage);
  // A null answer stands for Cancel in the dialog double; both menu items must then change nothing
  // and write no file.
  fileAnswers.push_back(std::nullopt);
  user::Choose(Formstart->Projektffnen1);
  fileAnswers.push_back(std::nullopt);
  user::Choose(Formstart->Projektspeichern1);
  EXPECT_EQ(fileDialogs.size(), 2u);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(ImageAsBytes(ParamImage), before);
  // A cancelled dialog leaves the project folder unknown.
  EXPECT_EQ(Formstart->ProjectDirKnown, 0);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

TEST_F(ProjectTest, DialogFolders) {
  // No project folder yet: the program folder's Projectfiles, when it has one.
  fileAnswers.push_back(std::nullopt);
  // Without a Projectfiles folder, the first dialog opens in the program folder; once one exists,
  // the second dialog opens inside it.
  user::Choose(Formstart->Projektffnen1);
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Projectfiles")));
  fileAnswers.push_back(std::nullopt);
  user::Choose(Formstart->Projektffnen1);
  ASSERT_EQ(fileDialogs.size(), 2u);
  EXPECT_EQ(QDir(fileDialogs[0].folder).canonicalPath(), QDir(dir.path()).canonicalPath());
  EXPECT_EQ(QDir(fileDialogs[1].folder).canonicalPath(), QDir(dir.filePath("Projectfiles")).canonicalPath());

  // A known folder that has gone: say so, then open the dialog anyway.
  Formstart->ProjectDir = dir.filePath(QStringLiteral("gone/"));
  Formstart->ProjectDirKnown = 1;
  fileAnswers.push_back(std::nullopt);
  user::Choose(Formstart->Projektspeichern1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Formstart->MsgDirNotFound);
  EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionOk);
  EXPECT_EQ(fileDialogs.size(), 3u);
}

}  // namespace

}  // namespace project_files_test
}  // namespace
