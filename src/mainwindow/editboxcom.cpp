/*
 * Lets the user pick or type a COM port and reopens the link's port on it. FormActivate fills the
 * editable list once from the link's ports. OK and Enter run ButtonOpenClick, which reads
 * ChosenPort, switches the link and ends with mrOk only when the open succeeds. On failure the
 * link gets back its former name, is reopened if it was open, and the dialog stays up.
 */
#include "mainwindow/editboxcom.h"

#include <algorithm>

#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/language_texts.h"
#include "mainwindow/main.h"
#include "platform/msgbox.h"
#include "services/services.h"

TEditboxcomm* Editboxcomm = nullptr;

TEditboxcomm::TEditboxcomm() : KavexForm(QStringLiteral("Editboxcomm")) {
  SetCaption(QStringLiteral("Editboxcomm"));
  KeyPreview = true;
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  kavex::FormLayout f(this, 2);
  LabelDevName = f.Add<QLabel>("LabelDevName");
  f.NewRow();
  ComboBox11 = f.Add<QComboBox>("ComboBox11", QString(), 2);
  ComboBox11->setEditable(true);
  ComboBox11->setInsertPolicy(QComboBox::NoInsert);
  f.NewRow();
  ButtonOpen = f.Add<QPushButton>("ButtonOpen", QStringLiteral("OK"));
  Passoverbtn2 = f.Add<kavex::TPanel>("Passoverbtn2", QStringLiteral("ESC"));
  connect(ButtonOpen, &QAbstractButton::clicked, this, &TEditboxcomm::ButtonOpenClick);
  connect(Passoverbtn2, &QAbstractButton::clicked, this, &TEditboxcomm::Passoverbtn2Click);
  kavex::ApplyTextTable(this, kavex::lang::EditboxcommTexts(), kavex::services::Language());
}

void TEditboxcomm::FormActivate() {
  if (listFilled_) return;
  ComboBox11->addItems(kavex::Link().ComPorts());
  // Index 0 is selected only when ports exist, so an empty list stays unselected.
  if (!kavex::Link().ComPorts().isEmpty()) ComboBox11->setCurrentIndex(0);
  listFilled_ = true;
}

QString TEditboxcomm::ChosenPort() const { return ComboBox11->currentText().trimmed(); }

void TEditboxcomm::ButtonOpenClick() {
  const QString port = ChosenPort();
  if (port.isEmpty()) {
    kavex::MessageBox(kavex::lang::NoPortChosenText(Form1->Language), QString(), kavex::MB_ICONEXCLAMATION);
    return;
  }
  kavex::ConverterLink& link = kavex::Link();
  // The name and open state are taken before closing so that a failed choice can restore them. For
  // example, with COM3 open and a missing COM9 typed, NoSuchPortText is shown, then COM3 is set
  // again and reopened.
  const QString previous = link.PortName();
  const bool wasOpen = link.PortOpen();
  link.ClosePort();
  link.SetPortName(port);
  bool told = false;
  // told comes back true when the port error handler has already shown a message, so only the
  // missing-port case gets one here.
  const bool opened = link.OpenPortKeepingFailure(told);
  if (!opened) {
    // The port error handler has said why, except for a port that does not
    // exist; the link keeps its port and the dialog stays open for another
    // choice.
    if (!told)
      kavex::MessageBox(kavex::lang::NoSuchPortText(port, Form1->Language), QString(), kavex::MB_ICONEXCLAMATION);
    link.SetPortName(previous);
    if (wasOpen) link.OpenPort();
    return;
  }
  SetModalResult(kavex::mrOk);
}

void TEditboxcomm::Passoverbtn2Click() { SetModalResult(kavex::mrCancel); }

void TEditboxcomm::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key == kavex::VK_ESCAPE) {
    Passoverbtn2Click();
  } else if (key == kavex::VK_RETURN) {
    // Enter opens the port chosen or typed, as OK does.
    key = 0;
    ButtonOpenClick();
  }
}
