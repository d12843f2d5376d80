#pragma once
// The converter password dialog: sets a new user password directly in the
// converter, then updates the image's copy and the main window's password
// button. The old password is not asked for: the image's copy of it may be
// older than the converter's, and the converter does not check it.
#include <QLabel>
#include <QLineEdit>
#include <cstdint>
#include <optional>

#include "platform/controls.h"
#include "platform/form.h"

class TPasswordform : public kavex::KavexForm {
  Q_OBJECT
 public:
  TPasswordform();

  QLabel* Label1 = nullptr;    // "Altes Passwort", hidden
  QLineEdit* Edit1 = nullptr;  // hidden, takes no input
  QLabel* Label2 = nullptr;    // "Neues Passwort"
  QLineEdit* Edit2 = nullptr;
  QPushButton* Button1 = nullptr;         // "Set (F5)"
  kavex::TPanel* Passoverbtn2 = nullptr;  // "ESC"

  // A password as typed: a decimal number 0..65535, else nothing.
  static std::optional<std::uint16_t> ParsePassword(const QString& text);

 public slots:
  void FormActivate() override;
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;
  void Button1Click();
  void Passoverbtn2Click();
};

extern TPasswordform* Passwordform;
