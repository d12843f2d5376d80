/*
 * Handles the start form's keys, its closing, and its menu, checkbox, spin, edit, panel and button
 * events. Escape and the quit item close the form, and closing shows Form1 again. Every other
 * handler here has an empty body, so those events change nothing.
 */
#include "link/kavex_all.h"
#include "link/main.h"
#include "platform/form.h"

// The key is taken by reference but left unchanged here; only Escape acts, and the modifiers are
// ignored.
void TFormstart::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key == kavex::VK_ESCAPE) Close();
}

// Form1 is used without a null check, so it must exist before this form closes.
void TFormstart::FormClose() {
  Form1->Show();
}

void TFormstart::CheckBox1Click() {}
void TFormstart::CheckBox2Click() {}
void TFormstart::CheckBox3Click() {}
void TFormstart::CheckBox4Click() {}
void TFormstart::CheckBox5Click() {}
void TFormstart::CheckBox6Click() {}
void TFormstart::RadioButton11Click() {}
void TFormstart::RadioButton12Click() {}
void TFormstart::SpinEdit1Change() {}
void TFormstart::SpinEdit2Change() {}
void TFormstart::Edit20Exit() {}
void TFormstart::Edit21Exit() {}
void TFormstart::Edit22Exit() {}
void TFormstart::Edit23Exit() {}
void TFormstart::Panel5Click() {}
void TFormstart::Panel7Click() {}
void TFormstart::Passoverbtn1Click() {}
void TFormstart::Passoverbtn2Click() {}
void TFormstart::Passoverbtn3Click() {}
void TFormstart::Passoverbtn4Click() {}
void TFormstart::Passoverbtn5Click() {}
void TFormstart::Passoverbtn6Click() {}
void TFormstart::Passoverbtn7Click() {}
void TFormstart::PassoverBtn8Click() {}
void TFormstart::PassOverBtn9Click() {}
void TFormstart::SetPasswort1Click() {}
void TFormstart::Language1Click() {}
// Quits through the same Close that Escape reaches in FormKeyDown.
void TFormstart::Beenden1Click() { Close(); }
void TFormstart::DebugToolClick() {}
void TFormstart::TestClick() {}
void TFormstart::StartStopPlatform1Click() {}
void TFormstart::Bootloader1Click() {}
void TFormstart::SetComnrxx1Click() {}
void TFormstart::PrintSettings1Click() {}
void TFormstart::VersionsettingClick() {}
void TFormstart::Device1Click() {}
void TFormstart::Automaticdiagram1Click() {}
void TFormstart::estandRun1Click() {}
void TFormstart::Ident1Click() {}
void TFormstart::Help1Click() {}
void TFormstart::Umformertest_0743Click() {}
void TFormstart::Test08731Click() {}
void TFormstart::Test09181Click() {}
void TFormstart::CollectData1Click() {}
void TFormstart::ReplayData1Click() {}
