#include "mainwindow/passwordform1.h"

#include <algorithm>

#include "common/eventpump.h"
#include "common/paramimage.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/language_texts.h"
#include "mainwindow/main.h"
#include "platform/msgbox.h"
#include "services/services.h"

TPasswordform* Passwordform = nullptr;

namespace {
// The converter takes the password from the second of two identical requests
// sent at least this far apart.
constexpr int kRepeatGapMs = 100;

}  // namespace

TPasswordform::TPasswordform() : KavexForm(QStringLiteral("Passwordform")) {
  SetCaption(QStringLiteral("Password"));
  KeyPreview = true;
  kavex::FormLayout f(this, 2);
  Label1 = f.Add<QLabel>("Label1");
  Edit1 = f.Add<QLineEdit>("Edit1", QStringLiteral("0"));
  Edit1->setEchoMode(QLineEdit::Password);
  f.NewRow();
  Label2 = f.Add<QLabel>("Label2");
  Edit2 = f.Add<QLineEdit>("Edit2", QStringLiteral("0"));
  Edit2->setEchoMode(QLineEdit::Password);
  f.NewRow();
  Button1 = f.Add<QPushButton>("Button1", QStringLiteral("Set (F5)"));
  Passoverbtn2 = f.Add<kavex::TPanel>("Passoverbtn2", QStringLiteral("ESC"));
  connect(Button1, &QAbstractButton::clicked, this, &TPasswordform::Button1Click);
  connect(Passoverbtn2, &QAbstractButton::clicked, this, &TPasswordform::Passoverbtn2Click);
  kavex::ApplyTextTable(this, kavex::lang::PasswordformTexts(), kavex::services::Language());
}

std::optional<std::uint16_t> TPasswordform::ParsePassword(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  bool ok = false;
  const qulonglong value = t.toULongLong(&ok);
  if (!ok || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

void TPasswordform::FormActivate() {
  // The old-password field is not used: no label without its field either.
  Edit1->clear();
  Edit1->hide();
  Label1->hide();
}

void TPasswordform::Button1Click() {
  const std::optional<std::uint16_t> password = ParsePassword(Edit2->text());
  if (!password) {
    Formstart->ShowMsg(Formstart->MsgInvalidNumber, Formstart->MsgCaptionError, kavex::MB_ICONEXCLAMATION);
    return;
  }
  Edit1->clear();
  Edit1->hide();
  Label1->hide();

  // Both requests in one turn on the link; the messages come after it, so
  // a poll that waits for the link does not wait for the user as well.
  // While another transfer holds the link nothing is sent, and the user is
  // told that setting the password failed.
  bool ok = false;
  if (!kavex::Link().TurnHeld())
    kavex::Link().StartCommand([&ok, value = *password] {
      // The link keeps nothing of the password after either request.
      kavex::Link().SetPassword(value);
      kavex::PauseBetweenRequests(kRepeatGapMs);
      ok = kavex::Link().SetPassword(value);
    });

  if (!ok) {
    kavex::MessageBox(QStringLiteral("Setzen des Passwortes fehlgeschlagen evtl. nochmal probieren!!"),
                      QStringLiteral("Fehler"), kavex::MB_OK);
    Close();
    return;
  }
  kavex::MessageBox(QStringLiteral("Setzen des Passwortes OK !!"), QStringLiteral("OK"), kavex::MB_OK);
  ParamImage.General.Options.Password = *password;
  Formstart->ShowPasswordState();
  Close();
}

void TPasswordform::Passoverbtn2Click() {
  if (kavex::MessageBox(QStringLiteral("Wirklich abbrechen (neues Password wird nicht gesetzt) ?"), QString(),
                        kavex::MB_OKCANCEL_EXCL) == kavex::IDOK)
    Close();
}

void TPasswordform::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key == kavex::VK_ESCAPE) Close();
}
