#pragma once
// Choice of the COM port: offers the ports that could be opened and reopens
// the link's port on the chosen one, or on a port whose name was typed.
// ShowModal returns mrOk only when the chosen port was opened (OK or Enter);
// ESC, Esc and the close box leave the port as it was.
#include <QComboBox>
#include <QLabel>
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TEditboxcomm : public kavex::KavexForm {
  Q_OBJECT
 public:
  TEditboxcomm();

  QLabel* LabelDevName = nullptr;         // "Verfügbare Ports" / "Available Ports"
  QComboBox* ComboBox11 = nullptr;        // the port names
  QPushButton* ButtonOpen = nullptr;      // "OK"
  kavex::TPanel* Passoverbtn2 = nullptr;  // "ESC"

  // The port the list shows as chosen: the selected entry, or the name typed
  // (trimmed), listed or not; empty when there is none.
  QString ChosenPort() const;

 public slots:
  void FormActivate() override;
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;
  void ButtonOpenClick();
  void Passoverbtn2Click();

 private:
  bool listFilled_ = false;
};

extern TEditboxcomm* Editboxcomm;
