// Finding the converter: the four probes, the search over the listed ports on
// the main window's activation and for the read and the writes, and what the
// main window shows after it.
#include <algorithm>
#include <initializer_list>

#include "common/fixedtext.h"
#include "common/localformat.h"
#include "common/paramimage.h"
#include "common/typecodes.h"
#include "curves/sp_1.h"
#include "link/activekey.h"
#include "link/comport.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/language_texts.h"
#include "mainwindow/main.h"
#include "mainwindow/select.h"
#include "platform/msgbox.h"

namespace {

using kavex::ProbeOutcome;
using kavex::TParity;

constexpr int kOlderGenerationPauseMs = 200;

enum class SearchMode { Activation, Connect };

void ShowCommandControls(TFormstart& f) {
  f.Tools->menuAction()->setVisible(true);
  for (QWidget* w :
       {static_cast<QWidget*>(f.Label9), static_cast<QWidget*>(f.Panel12), static_cast<QWidget*>(f.Panel9),
        static_cast<QWidget*>(f.Panel10), static_cast<QWidget*>(f.Panel1), static_cast<QWidget*>(f.Panel2)})
    w->show();
  f.Panel8->setText(f.MsgDataNotSaved);
}

void HideCurveByInputsControls(TFormstart& f) {
  for (QWidget* w :
       {static_cast<QWidget*>(f.Label13), static_cast<QWidget*>(f.Label14), static_cast<QWidget*>(f.Label15),
        static_cast<QWidget*>(f.RadioButton11), static_cast<QWidget*>(f.RadioButton12)})
    w->hide();
}

void SetMenusByType(TFormstart& f) {
  for (QAction* a : {f.Umformertest_0743, f.Test08731, f.Test07411, f.Test09181}) a->setVisible(false);
  f.Datalogger1->menuAction()->setVisible(true);
  const QString& t = f.Link().TypeCode();
  using kavex::types::Family;
  const kavex::types::ConverterType& type = kavex::types::TypeOf(t);
  if (type.family == Family::SmallPlatform) {
    f.Umformertest_0743->setVisible(true);
    if (type.dcMotorBoxTicked) Formkennlinien->CheckBox4->setChecked(true);
  } else if (type.family == Family::LogicBoard) {
    f.Test08731->setVisible(true);
  } else if (kavex::UsesAltKey(t)) {
    kavex::SetActiveConfigKey(kavex::KeyRole::Alt);
    f.Test07411->setVisible(true);
  } else if (type.family == Family::SecondLogicBoard) {
    f.Test09181->setVisible(true);
  }
}

void Search(TFormstart& f, SearchMode mode) {
  ShowCommandControls(f);

  kavex::ConverterLink& link = f.Link();
  const ProbeOutcome outcome = link.Search().fixedComPort == 1 || link.ComPortCount() <= 0
                                   ? ProbeOutcome::NotFound
                                   : link.FindConverter(mode == SearchMode::Connect ? kavex::ProbeOrder::FastLineFirst
                                                                                    : kavex::ProbeOrder::SlowLineFirst,
                                                        f.KeepConfigKey != 0);

  switch (outcome) {
    case ProbeOutcome::Newer:
      f.SetCaption(f.ConnectedCaption());
      f.CaptionCopy = f.Caption();
      if (mode == SearchMode::Connect) Form1->Offline = 0;
      else f.ReadMemory();
      break;

    case ProbeOutcome::Older:
      if (f.KeepConfigKey == 0) {
        // This generation does not report its type: the user names it. The
        // model named here is the one just found, so the read that follows
        // need not search again for it.
        Formselect->ShowModal();
        f.ModelChanged = 0;
      }
      f.SetCaption(f.ConnectedCaption());
      f.CaptionCopy = f.Caption();
      if (const auto& type = kavex::types::TypeOf(link.TypeCode());
          type.family == kavex::types::Family::SmallPlatform) {
        if (type.dcMotorBoxTicked) Formkennlinien->CheckBox4->setChecked(true);
        HideCurveByInputsControls(f);
      }
      f.Panel8->hide();
      for (int slot = 1; slot <= kavex::kSlotCount; ++slot)
        kavex::SetFixedText(ParamImage.CurveFileName(slot), QString());
      if (mode == SearchMode::Connect) Form1->Offline = 0;
      link.WaitFor([] { return false; }, kOlderGenerationPauseMs);
      if (mode == SearchMode::Activation) f.ReadMemory();
      break;

    case ProbeOutcome::NotFound:
      // A port fixed by hand is not searched, but it is opened, so that the
      // read and the writes reach the converter on it.
      if (link.Search().fixedComPort == 1 && !link.PortOpen()) link.OpenPort();
      f.SetCaption(ProgramTitle + (Form1->Language == 1 ? QStringLiteral("     not connected !")
                                                        : QStringLiteral("    nicht verbunden !")));
      f.CaptionCopy = f.Caption();
      f.ShowMsg(f.MsgNoConverterFound, f.MsgCaptionError, kavex::MB_ICONEXCLAMATION);
      Formselect->ShowModal();
      Form1->Offline = 1;
      break;
  }

  f.Panel8->setText(f.MsgDataNotSaved);
  f.ShowData();
  SetMenusByType(f);
  // The Profibus address of a converter that answered at even parity; with
  // no converter found, the parity is only what the last probe tried.
  if (mode == SearchMode::Connect && outcome != ProbeOutcome::NotFound &&
      kavex::types::TypeOf(link.TypeCode()).family == kavex::types::Family::LogicBoard &&
      link.Line().parity == TParity::Even) {
    f.SpinEdit2->show();
    f.Label10->show();
  }
}

}  // namespace

QString TFormstart::ConnectedCaption() const {
  const QString& converter = link_->Search().olderGeneration == 1 ? link_->TypeCode() : link_->IdentText();
  const QString device = link_->PortName();
  return kavex::lang::ConnectedCaption(ProgramTitle, device, converter, Form1->Language);
}

void TFormstart::ConnectConverter() {
  link_->StartCommand([this] { ConnectConverterInTurn(); });
}

void TFormstart::ConnectConverterInTurn() { Search(*this, SearchMode::Connect); }

void TFormstart::FormActivate() {
  TakeUserLocale();
  if (ActivatedOnce == 1) return;
  ActivatedOnce = 1;
  link_->StartCommand([this] { Search(*this, SearchMode::Activation); });
  KeyPreview = true;
}
