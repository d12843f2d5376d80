// Showing the parameter image on the main window, the spindle slot chooser
// and the power-stage test window.
#include <QCoreApplication>

#include <algorithm>
#include <initializer_list>

#include "common/eventpump.h"
#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "common/typecodes.h"
#include "curves/sp_1.h"
#include "curves/spindelform1.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/language_texts.h"
#include "mainwindow/main.h"
#include "platform/controls.h"
#include "services/progress.h"
#include "settings/valueentry.h"

namespace {

const QColor kUsedSlot(0, 0, 255);
const QColor kEmptySlot(128, 128, 128);
const QColor kCurrentSlot(0, 128, 0);
const QColor kNoPassword(0, 255, 0);
const QColor kPasswordSet(255, 0, 0);
// Shown in place of a password: the digits never reach the screen.
const QString kPasswordMask = QStringLiteral("****");

// Ticks an option box and colours it as ticked or not.
void SetOption(kavex::TCheckBox* box, bool ticked) {
  box->setChecked(ticked);
  box->SetColor(ticked ? kavex::InfoBackgroundColor() : kavex::ButtonFaceColor());
}

void SetVisible(std::initializer_list<QWidget*> widgets, bool visible) {
  for (QWidget* w : widgets) w->setVisible(visible);
}

// "DC Version" in place of the spindle test box, for the types that use the
// options word as their DC-motor flag.
void ShowDcVersionBox(TFormstart& f, const TOptionsBlock& o) {
  if (o.SpindleTestOff != 0) {
    SetOption(f.CheckBox2, true);
    f.CheckBox2->show();
    f.CheckBox2->setText(kavex::lang::SpindleTestBoxText(f.Link().TypeCode(), Form1->Language));
  } else {
    SetOption(f.CheckBox2, false);
    f.CheckBox2->hide();
  }
}

template <class T>
T* SlotControl(const char* prefix, int slot) {
  return Spindelform->findChild<T*>(QLatin1String(prefix) + QString::number(slot));
}

}  // namespace

void TFormstart::ShowPasswordState() {
  const bool set = ParamImage.General.Options.Password != 0;
  Panel12->setText(set ? kPasswordMask : QStringLiteral("0"));
  Panel12->SetFontColor(set ? kPasswordSet : kNoPassword);
}

void TFormstart::ShowNotUsedInLanguage(const QString& before) {
  // Only the text a refresh put there changes: a name never does, nor a
  // field no refresh has filled yet.
  for (int slot = 1; slot <= kavex::kSlotCount; ++slot)
    if (auto* name = Spindelform ? SlotControl<QLabel>("Label", slot) : nullptr)
      if (!kavex::CurveSlotUsed(slot) && name->text() == before) name->setText(MsgNotUsed);
  const int current = std::clamp(SpinEdit1->value(), 1, kavex::kSlotCount);
  if (!kavex::CurveSlotUsed(current) && Panel7->text() == before) {
    Panel7->setText(MsgNotUsed);
    kavex::services::NotifyCurveShown(MsgNotUsed, current, false);
  }
}

void TFormstart::ShowCurrentSlot() {
  const int index = ParamImage.General.Options.CurrentCurveIndex;
  const bool inRange = index < kavex::kSlotCount;
  const int slot = inRange ? index + 1 : 1;
  SpinEdit1->ShowValue(slot, inRange ? QString()
                                     : kavex::settings::StoredNote(QString::number(index + 1), QString::number(slot),
                                                                   kavex::services::Language()));
}

void TFormstart::ShowData() {
  const TOptionsBlock& o = ParamImage.General.Options;

  for (int slot = 1; slot <= kavex::kSlotCount; ++slot)
    if (auto* marker = SlotControl<kavex::TPanel>("Passoverbtn", slot)) marker->hide();

  // Profibus address: only for a converter that answered (found by the
  // search or read), at 115,200 baud, and only on the types that have it.
  const bool converterThere =
      Form1->Offline == 0 && (link_->Connected() == 1 || kavex::Link().Search().dataReadOnce == 1);
  if (!converterThere || link_->Line().baud != 115200) {
    SetVisible({SpinEdit2, Label10}, false);
  } else {
    SetVisible({SpinEdit2, Label10}, kavex::types::TypeOf(link_->TypeCode()).profibusAddress);
    // An address the field cannot show (0, or beyond 125) keeps its word,
    // and the field says so, until the user enters one.
    ProfibusWordShown = o.ProfibusAddress;
    kavex::settings::ShowStoredWord(*SpinEdit2, o.ProfibusAddress, 1, QString());
  }

  ShowDataActive = 1;

  for (int slot = 1; slot <= kavex::kSlotCount; ++slot)
    if (auto* name = SlotControl<QLabel>("Label", slot))
      name->setText(kavex::CurveSlotUsed(slot) ? kavex::FixedText(ParamImage.Curve(slot).SpindleName) : MsgNotUsed);

  SetOption(CheckBox1, o.StartKeyLock != 0);
  CheckBox6->setChecked(o.SpeedByPanel != 0);
  SetOption(CheckBox5, o.SpindleTestOff2 == 0);
  SetVisible({Label13, Label14, Label15, RadioButton11, RadioButton12}, true);

  using kavex::types::Family;
  const kavex::types::ConverterType& type = kavex::types::TypeOf(link_->TypeCode());
  if (type.family == Family::SmallPlatform) {
    SetVisible({CheckBox2, CheckBox3, CheckBox4}, true);
    CheckBox5->hide();
    CheckBox2->setText(kavex::lang::SpindleTestBoxText(link_->TypeCode(), Form1->Language));
    SetOption(CheckBox2, o.SpindleTestOff == 0);
    SetOption(CheckBox3, o.SelfTestOff == 0);
    SetOption(CheckBox4, o.Pin1112Start != 0);
    if (type.dcMotorBoxTicked) Formkennlinien->CheckBox4->setChecked(true);
  } else if (type.family == Family::SecondLogicBoard) {
    CheckBox5->show();
    SetVisible({CheckBox2, CheckBox3, CheckBox4}, false);
  } else if (type.family == Family::OwnKey && !type.dcVersion) {
    IgnoreOptionClicks = 1;
    CheckBox5->show();
    SetVisible({CheckBox3, CheckBox4, Label13, Label14, Label15, RadioButton11, RadioButton12}, false);
  } else if (type.family == Family::LogicBoard) {
    IgnoreOptionClicks = 1;
    SetVisible({CheckBox6, CheckBox5}, true);
    SetVisible({CheckBox3, CheckBox4}, false);
    ShowDcVersionBox(*this, o);
  } else if (type.family == Family::OwnKey) {
    IgnoreOptionClicks = 1;
    SetVisible({CheckBox6, CheckBox5}, true);
    SetVisible({CheckBox3, CheckBox4, Label15, RadioButton11, RadioButton12}, false);
    ShowDcVersionBox(*this, o);
  }

  // Curve chosen by the digital inputs, or by the spin edit.
  RadioButton11->setEnabled(false);
  RadioButton12->setEnabled(false);
  if (o.CurveByInputs == 0) {
    RadioButton12->setChecked(true);
    SpinEdit1->setEnabled(true);
  } else if (o.CurveByInputs == 1) {
    RadioButton11->setChecked(true);
    SpinEdit1->setEnabled(false);
  }
  kavex::RunPendingMessages();
  RadioButton11->setEnabled(true);
  RadioButton12->setEnabled(true);

  const int current = std::clamp(SpinEdit1->value(), 1, kavex::kSlotCount);
  for (int slot = 1; slot <= kavex::kSlotCount; ++slot)
    if (auto* field = SlotControl<kavex::TPanel>("Panel0", slot))
      field->SetColor(kavex::CurveSlotUsed(slot) ? kUsedSlot : kEmptySlot);
  // The current slot shows green; the chooser's empty speed buttons stay
  // hidden (one shown beside the current slot was a button without a caption
  // or a use).
  if (auto* field = SlotControl<kavex::TPanel>("Panel0", current)) field->SetColor(kCurrentSlot);

  // Names show from their start, without the blanks that pad their fields
  // (the fields keep them).
  constexpr auto kShown = kavex::TextTrim::Trailing;
  Panel5->setText(kavex::FixedText(ParamImage.General.ProjectName, kShown));
  Panel3->setText(kavex::FixedText(ParamImage.General.DeviceText, kShown));
  Panel4->setText(QStringLiteral("%1 %2 %3")
                      .arg(int(ParamImage.ProdDay()))
                      .arg(int(ParamImage.ProdMonth()))
                      .arg(int(ParamImage.ProdYear())));

  WorkCurve = ParamImage.Curve(current);

  if (kavex::CurveSlotUsed(current)) {
    const QString name = kavex::FixedText(ParamImage.Curve(current).SpindleName, kShown);
    Panel7->setText(name);
    kavex::services::NotifyCurveShown(name, current, true);
  } else {
    Panel7->setText(MsgNotUsed);
    kavex::services::NotifyCurveShown(MsgNotUsed, current, false);
  }

  Panel6->setText(QString::number(ParamImage.SerialNo()));

  ShowDataActive = 0;

  ShowPasswordState();

  QLineEdit* const presets[4] = {Edit20, Edit21, Edit22, Edit23};
  for (int i = 0; i < 4; ++i) presets[i]->setText(QString::number(ParamImage.SpeedPreset()[i] * 10));

  IgnoreOptionClicks = 0;
}
