/*
 * Builds and runs the identification dialog. The constructor lays out the controls and wires the
 * buttons. FormActivate fills them from ParamImage and snapshots what they show. Button1Click
 * checks the changed numbers and asks the safety question. It then writes only the fields whose
 * control text differs from that snapshot, recomputes the checksums and marks the image modified.
 * FormActivate has to run before OK, because the snapshot decides which fields get written.
 */
#include "settings/ident1.h"

#include <QGridLayout>
#include <algorithm>
#include <optional>

#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "platform/msgbox.h"
#include "services/messages.h"
#include "services/services.h"
#include "settings/hourstext.h"
#include "settings/valueentry.h"

TIdentifikation* Identifikation = nullptr;

TIdentifikation::TIdentifikation() : SettingsForm(QStringLiteral("Identifikation")) {
  KeyPreview = true;
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  // The background label is pushed below the controls; FormActivate later sizes it to the whole
  // form.
  Image1->lower();

  kavex::FormLayout f(this, 6);
  Label1 = f.Add<QLabel>("Label1", QString(), 2);
  Edit1 = f.Add<QLineEdit>("Edit1", QString(), 4);
  f.NewRow();
  Label2 = f.Add<QLabel>("Label2", QString(), 2);
  Edit2 = f.Add<QLineEdit>("Edit2", QString(), 2);
  f.NewRow();
  Label3 = f.Add<QLabel>("Label3", QString(), 6);
  f.NewRow();
  Label5 = f.Add<QLabel>("Label5");
  Edit3 = f.Add<QLineEdit>("Edit3");
  Label6 = f.Add<QLabel>("Label6");
  Edit4 = f.Add<QLineEdit>("Edit4");
  Label7 = f.Add<QLabel>("Label7");
  Edit5 = f.Add<QLineEdit>("Edit5");
  f.NewRow();
  Label4 = f.Add<QLabel>("Label4", QString(), 6);
  f.NewRow();
  Memo1 = f.Add<QPlainTextEdit>("Memo1", QString(), 6);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setTabChangesFocus(true);
  f.NewRow();
  Button3 = f.Add<QPushButton>("Button3", QString(), 2);
  Button1 = f.Add<QPushButton>("Button1", QStringLiteral("OK"), 2);
  Passoverbtn2 = f.Add<kavex::TPanel>("Passoverbtn2", QStringLiteral("ESC"), 2);
  Button1->setAutoDefault(false);
  Button3->setAutoDefault(false);
  connect(Button1, &QAbstractButton::clicked, this, &TIdentifikation::Button1Click);
  connect(Button3, &QAbstractButton::clicked, this, &TIdentifikation::Button3Click);
  connect(Passoverbtn2, &QAbstractButton::clicked, this, &TIdentifikation::Passoverbtn2Click);
  ApplyTexts(kavex::io::IdentTexts(), kavex::services::Language());
}

QStringList TIdentifikation::NotesLines(const char (&notes)[1024]) {
  // Dropping CR turns the stored CRLF line ends into the LF line ends the memo uses.
  QString text = kavex::ReadFixedText(notes, kNotesChars);
  text.remove(QLatin1Char('\r'));
  return text.split(QLatin1Char('\n'));
}

void TIdentifikation::FormActivate() {
  ApplyTexts(kavex::io::IdentTexts(), kavex::services::Language());
  Image1->setGeometry(rect());
  Image1->lower();
  Button1->setVisible(true);
  Memo1->setVisible(true);
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5}) e->setEnabled(true);

  Memo1->setPlainText(NotesLines(ParamImage.Notes()).join(QLatin1Char('\n')));
  Edit1->setText(kavex::FixedText(ParamImage.General.DeviceText));
  Edit2->setText(QString::number(ParamImage.SerialNo()));
  Edit3->setText(QString::number(ParamImage.ProdDay()));
  Edit4->setText(QString::number(ParamImage.ProdMonth()));
  Edit5->setText(QString::number(ParamImage.ProdYear()));
  // The snapshot is taken from the controls after they are filled, so it matches what they
  // actually hold. Button1Click compares against it, and untouched fields keep their bytes as
  // read.
  shownDeviceText_ = Edit1->text();
  shownNotes_ = Memo1->toPlainText();
  shownNumbers_ = {Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text()};
}

void TIdentifikation::Button1Click() {
  // Without data present, OK only closes and stores nothing.
  if (!DataPresent) {
    Close();
    return;
  }
  // Every number is checked before anything is stored; a value the field
  // cannot hold is refused, not cut to the field's width.
  struct NumberField {
    QLineEdit* edit;
    QLabel* label;
    std::uint32_t max;
    std::optional<std::uint32_t> value;
  };
  // The order Edit2..Edit5 matches shownNumbers_, so fields[i] is compared with shownNumbers_[i].
  // Each maximum is both the range limit and what the narrowing casts below rely on.
  NumberField fields[4] = {
      {Edit2, Label2, 65535, {}}, {Edit3, Label5, 31, {}}, {Edit4, Label6, 12, {}}, {Edit5, Label7, 65535, {}}};
  const int language = kavex::services::Language();
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    NumberField& field = fields[i];
    const QString text = field.edit->text();
    // A number left as shown keeps its field, whatever it holds.
    if (text == shownNumbers_[i]) continue;
    // Read as the number fields read: in the interface language's format.
    const std::optional<std::int64_t> number = kavex::ParseSignedWholeNumber(text, language);
    if (!number) {
      kavex::settings::RefuseValue(field.edit, kavex::NotWholeNumberText(field.label->text(), text, language));
      return;
    }
    // A day of 32 is refused with "allowed are 0 to 31", and 0 passes in every field. The first
    // refusal ends OK with nothing stored.
    if (*number < 0 || *number > field.max) {
      kavex::settings::RefuseValue(field.edit,
                                   kavex::OutOfRangeText(field.label->text(), text, 0, field.max, language));
      return;
    }
    field.value = static_cast<std::uint32_t>(*number);
  }

  TMessageCatalogue& msg = kavex::services::Msg();
  // Any answer but OK closes the dialog and leaves the image untouched.
  if (msg.ShowMsg(msg.MsgReallyTakeValues, msg.MsgCaptionSafety, kavex::MB_OKCANCEL_EXCL) != kavex::IDOK) {
    Close();
    return;
  }

  TGeneralArea& general = ParamImage.General;
  if (Memo1->toPlainText() != shownNotes_) {
    // The whole field is blanked first, so a shorter text leaves blanks behind it, not old
    // characters.
    std::fill(std::begin(general.Notes), std::end(general.Notes), ' ');
    // LF becomes CRLF before the cut, so each line break counts two characters: 1,000 characters
    // with 30 breaks become 1,030 and are cut to 1,023.
    const QString notes = Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    kavex::WriteFixedText(general.Notes, kNotesChars, notes.left(kNotesChars));
  }
  if (Edit1->text() != shownDeviceText_) {
    std::fill(std::begin(general.DeviceText), std::end(general.DeviceText), ' ');
    kavex::WriteFixedText(general.DeviceText, kDeviceTextChars, Edit1->text().left(kDeviceTextChars));
  }
  // An empty value means the text was left as shown, so that field keeps its stored number. The
  // casts cannot cut digits, because each value passed its maximum.
  if (fields[0].value) ParamImage.SerialNo() = static_cast<std::uint16_t>(*fields[0].value);
  if (fields[1].value) ParamImage.ProdDay() = static_cast<std::uint8_t>(*fields[1].value);
  if (fields[2].value) ParamImage.ProdMonth() = static_cast<std::uint8_t>(*fields[2].value);
  if (fields[3].value) ParamImage.ProdYear() = static_cast<std::uint16_t>(*fields[3].value);
  // Checksums are recomputed only after every field is written, so they cover the new values.
  kavex::services::MakeChecksums();
  kavex::services::MarkModified();
  Close();
}

// Only the memo is cleared here; the stored notes change when OK stores the empty memo.
void TIdentifikation::Button3Click() { Memo1->clear(); }
