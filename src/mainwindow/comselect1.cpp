/*
 * Lets the user pick a COM port from the link's list and reopens the link's port on it. OK and
 * Enter run Button1Click, which closes the port, sets the chosen name and hands over to
 * OpenChosenPort. That closes the dialog on success; otherwise it asks yes or no and stays open on
 * Yes.
 */
#include "mainwindow/comselect1.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

#include "common/eventpump.h"
#include "link/comport.h"
#include "link/converterlink.h"
#include "mainwindow/language_texts.h"
#include "mainwindow/main.h"
#include "platform/msgbox.h"
#include "services/services.h"

TComSelect* ComSelect = nullptr;

namespace {

void Settle(int ms) {
  kavex::RunPendingMessages();
  kavex::RunMessagesFor(ms);
}

}  // namespace

TComSelect::TComSelect() : KavexForm(QStringLiteral("ComSelect")) {
  SetCaption(QStringLiteral("ComSelect1"));
  KeyPreview = true;
  kavex::FormLayout f(this, 2);
  Image1 = f.Add<QLabel>("Image1", QString(), 2);
  f.NewRow();
  Label1 = f.Add<QLabel>("Label1", QString(), 2);
  f.NewRow();
  LabelDevName = f.Add<QLabel>("LabelDevName");
  ComboBox11 = f.Add<QComboBox>("ComboBox11");
  f.NewRow();
  Button1 = f.Add<QPushButton>("Button1", QStringLiteral("OK"));
  connect(Button1, &QPushButton::clicked, this, &TComSelect::Button1Click);
  kavex::ApplyTextTable(this, kavex::lang::ComSelectTexts(), kavex::services::Language());
}

void TComSelect::FormActivate() {
  // The list is filled on the first activation only, so no entry is added twice; an empty list
  // selects nothing (index -1).
  if (ListFilled != 0) return;
  ComboBox11->addItems(kavex::Link().ComPorts());
  ComboBox11->setCurrentIndex(ComboBox11->count() > 0 ? 0 : -1);
  ListFilled = 1;
}

void TComSelect::OpenChosenPort() {
  kavex::ConverterLink& link = kavex::Link();
  if (link.OpenPort()) {
    Close();
    return;
  }
  const int answer =
      kavex::MessageBox(QStringLiteral("This is not a valid comport nr !---try again ??"), QString(), kavex::MB_YESNO);
  if (answer == kavex::IDNO) Close();
}

void TComSelect::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  kavex::ConverterLink& link = kavex::Link();
  if (key == kavex::VK_RETURN) {
    // Enter opens the listed port, as OK does.
    key = 0;
    Button1Click();
    return;
  }
  // Keys other than Enter close the port; only Esc then sets the listed name and tries to open it.
  link.ClosePort();
  if (key != kavex::VK_ESCAPE) return;
  link.SetPortName(ComboBox11->currentText());
  OpenChosenPort();
}

void TComSelect::Button1Click() {
  kavex::ConverterLink& link = kavex::Link();
  link.ClosePort();
  // The port is closed again after the name is set, with a 100 ms settle each time, before the
  // open attempt.
  Settle(100);
  link.SetPortName(ComboBox11->currentText());
  link.ClosePort();
  Settle(100);
  OpenChosenPort();
}
