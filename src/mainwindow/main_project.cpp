// Project files (*.ps5): saving the parameter image into a file and opening
// one into the image. A file that cannot be read, is too short or is not a
// project changes nothing: not the image, not the current curve, not the notice.
#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <vector>

#include "common/filemessage.h"
#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "common/projectfile.h"
#include "curves/spindelform1.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"

namespace {

// The folder the project dialogs start in while no project folder is known:
// "Projectfiles" below the program folder, or the program folder itself
// where that has none.
QString DefaultProjectFolder() {
  const QString base = Form1 && !Form1->ProgramDir.isEmpty() ? Form1->ProgramDir : QDir::currentPath();
  const QString projects = QDir(base).filePath(QStringLiteral("Projectfiles"));
  return QFileInfo(projects).isDir() ? projects : base;
}

// Makes the project folder current. False when the operation must end.
bool ChooseProjectFolder(TFormstart& f) {
  if (f.ProjectDirKnown) {
    if (!QDir::setCurrent(f.ProjectDir)) f.ShowMsg(f.MsgDirNotFound, f.MsgCaptionOk, kavex::MB_ICONEXCLAMATION);
    return true;
  }
  if (!QDir::setCurrent(DefaultProjectFolder())) {
    f.ShowMsg(f.MsgDirectoryNotFound, f.MsgCaptionError, kavex::MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

kavex::FileDialogRequest ProjectDialog(bool save) {
  kavex::FileDialogRequest r;
  r.save = save;
  r.filter = QString::fromLatin1(kavex::kProjectFilter);
  r.folder = QDir::currentPath();
  r.presetName = QString::fromLatin1(kavex::kProjectPresetName);
  return r;
}

void NoteProjectFolder(TFormstart& f, const QString& path) {
  f.ProjectDir = kavex::FolderOfPath(path);
  f.ProjectDirKnown = 1;
}

// The slot chooser: grey panel and the not-used text for an empty slot,
// blue panel and the first 16 name characters for a used one.
void RefreshSlotChooser(TFormstart& f) {
  if (!Spindelform) return;
  for (int i = 1; i <= kavex::kSlotCount; ++i) {
    auto* panel = Spindelform->findChild<kavex::TPanel*>(QStringLiteral("Panel0%1").arg(i));
    auto* label = Spindelform->findChild<QLabel*>(QStringLiteral("Label%1").arg(i));
    const TCurveRecord& curve = ParamImage.Curve(i);
    const bool used = kavex::CurveIsUsed(curve);
    if (panel) panel->SetColor(used ? QColor(0, 0, 255) : QColor(128, 128, 128));
    if (label) label->setText(used ? kavex::ReadFixedText(curve.SpindleName, 16) : f.MsgNotUsed);
  }
}

}  // namespace

void TFormstart::Projektspeichern1Click() { SaveProject(); }

bool TFormstart::SaveProject() {
  if (!ChooseProjectFolder(*this)) return false;
  for (;;) {
    const std::optional<QString> chosen = kavex::FileDialog(ProjectDialog(true));
    if (!chosen) return false;
    const QString path = kavex::WithProjectExtension(*chosen);
    NoteProjectFolder(*this, path);
    kavex::SetImageMagic(ParamImage);

    QString error;
    const bool saved = kavex::WriteProjectFile(path, ParamImage, &error);
    bool again = false;
    if (!saved)
      again = ShowMsg(kavex::FileMessage(MsgFileCreateRetry, path, error), QString(),
                      kavex::MB_YESNO | kavex::MB_ESCAPE_YES) == kavex::IDNO;

    // The image keeps the project name of the main window and loses the
    // project text and note text.
    kavex::SetFixedText(ParamImage.General.ProjectName, QString());
    kavex::SetFixedText(ParamImage.HeaderText, QString());
    kavex::SetFixedText(ParamImage.General.NoteText, QString());
    kavex::SetFixedText(ParamImage.General.ProjectName, Panel5->text());
    if (!again) return saved;
  }
}

void TFormstart::Projektffnen1Click() {
  // The open replaces the image: changes not yet written are offered first.
  if (DataPresent && !OfferToKeepChanges()) return;
  if (!ChooseProjectFolder(*this)) return;
  const std::optional<QString> chosen = kavex::FileDialog(ProjectDialog(false));
  if (!chosen) return;
  const QString path = *chosen;
  NoteProjectFolder(*this, path);

  ParamImageBackup = ParamImage;
  TParameterImage loaded{};
  const kavex::ProjectReadResult read = kavex::ReadProjectFile(path, loaded);
  const auto showError = [&](const QString& text, const QString& caption) {
    ShowMsg(kavex::FileMessage(text, path, read.error), caption, kavex::MB_ICONEXCLAMATION);
  };
  // A write-protected file is said to be so first, whatever it holds:
  // changes go under a new name.
  if (read.readOnly) ShowMsg(MsgSaveUnderNewName, MsgFileWriteProtected, kavex::MB_ICONEXCLAMATION);
  switch (read.status) {
    case kavex::ProjectReadStatus::Ok: break;
    case kavex::ProjectReadStatus::OpenFailed:
      // A write-protected file that cannot even be read.
      if (read.readOnly && QFileInfo::exists(path)) showError(MsgRemoveWriteProtection, MsgFileNotLoaded);
      else showError(MsgFileReadError, MsgCaptionError);
      return;
    case kavex::ProjectReadStatus::ReadFailed: showError(MsgFileReadError, MsgCaptionError); return;
    case kavex::ProjectReadStatus::TooShort:
    case kavex::ProjectReadStatus::BadMagic:
      showError(MsgNotParamFile, MsgCaptionError);
      // The image is the one from before the open: the display shows it
      // again. The notice stays as it was: changes not yet written are
      // still not written, and closing must still offer to save them.
      if (!ShowDataActive) ShowData();
      return;
  }

  ParamImage = loaded;
  if (!read.readOnly) {
    // The start of the project text and of the note text name the file.
    kavex::CopyPathIntoField(ParamImage.HeaderText, sizeof ParamImage.HeaderText, path);
    kavex::CopyPathIntoField(ParamImage.General.NoteText, sizeof ParamImage.General.NoteText, path);
  }

  RefreshSlotChooser(*this);
  if (!ShowDataActive) ShowData();
  Panel8->hide();
  DataPresent = 1;
  // When the value changes, the spin edit's handler marks the image modified.
  ShowCurrentSlot();
  // A curve whose sums are wrong opens (the editor shows and mends it), but
  // the converter would not take it: said now, not half-way through a write.
  const std::vector<int> badSlots = kavex::CurveSlotsWithBadSums(ParamImage);
  if (!badSlots.empty())
    ShowMsg(kavex::FileMessage(MsgCurveSumErrInFile.arg(kavex::SlotListText(badSlots)), path), MsgCaptionAttention,
            kavex::MB_ICONEXCLAMATION);
}
