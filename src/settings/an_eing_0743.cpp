#include "settings/an_eing_0743.h"

#include "common/paramimage.h"
#include "services/services.h"
#include "settings/io_fields.h"
#include "settings/valueentry.h"

TAn_eing_0743* An_eing_0743 = nullptr;

TAn_eing_0743::TAn_eing_0743() : SettingsForm(QStringLiteral("An_eing_0743")) {
  KeyPreview = true;
  resize(560, 260);
  Label7 = Put<QLabel>("Label7", this, 16, 16, 520, 20);
  An1_1 = Put<QRadioButton>("An1_1", this, 16, 48, 20, 20);
  Label4 = Put<QLabel>("Label4", this, 40, 48, 120, 20);
  Label8 = Put<QLabel>("Label8", this, 170, 48, 110, 20);
  ComboBox5 = PutList("ComboBox5", this, 290, 46, 160, kavex::io::AnInSpeedScaleItems(0));
  An2_1 = Put<QRadioButton>("An2_1", this, 16, 80, 20, 20);
  Label5 = Put<QLabel>("Label5", this, 40, 80, 220, 20);
  Label6 = Put<QLabel>("Label6", this, 16, 108, 120, 20);
  RadioButton1_0 = Put<QRadioButton>("RadioButton1_0", this, 460, 48, 20, 20);
  An3_1 = Put<QRadioButton>("An3_1", this, 460, 80, 20, 20);
  RadioButton1_0->hide();
  An3_1->hide();
  An3_1->setEnabled(false);
  speedSource_.Buttons = {RadioButton1_0, An1_1, An2_1, An3_1};
  speedSource_.Bind(this);
  An2_1->setChecked(true);

  Label3 = Put<QLabel>("Label3", this, 16, 148, 120, 20);
  SpinEdit1 = Put<kavex::TSpinEdit>("SpinEdit1", this, 140, 146, 70, 24);
  SpinEdit1->setRange(0, 100);
  SpinEdit1->setSingleStep(1);

  Panel3 = Put<QWidget>("Panel3", this, 300, 140, 200, 30);
  RadioButton2_0 = Put<QRadioButton>("RadioButton2_0", Panel3, 0, 4, 20, 20);
  An1_2 = Put<QRadioButton>("An1_2", Panel3, 40, 4, 20, 20);
  An2_2 = Put<QRadioButton>("An2_2", Panel3, 80, 4, 20, 20);
  An3_2 = Put<QRadioButton>("An3_2", Panel3, 120, 4, 20, 20);
  An3_2->setEnabled(false);
  loadSource_.Buttons = {RadioButton2_0, An1_2, An2_2, An3_2};
  loadSource_.Bind(this);
  RadioButton2_0->setChecked(true);
  Panel3->hide();

  Button1 = Put<QPushButton>("Button1", this, 180, 200, 80, 28, QStringLiteral("OK"));
  Passoverbtn2 = Put<kavex::TPanel>("Passoverbtn2", this, 280, 200, 80, 28, QStringLiteral("ESC"));
  connect(Button1, &QPushButton::clicked, this, &TAn_eing_0743::Button9Click);
  connect(Passoverbtn2, &QPushButton::clicked, this, &TAn_eing_0743::Passoverbtn2Click);
  ApplyLanguage(kavex::services::Language());
}

void TAn_eing_0743::ApplyLanguage(int language) {
  ApplyTexts(kavex::io::AnEing0743Texts(), language);
  ReplaceItems(ComboBox5, kavex::io::AnInSpeedScaleItems(language));
}

void TAn_eing_0743::FormActivate() {
  ApplyLanguage(kavex::services::Language());
  const auto& block = ParamImage.General.AnalogInputs;
  // A source the dialog cannot name shows "none" and is stored back unchanged.
  speedSource_.Show(kavex::io::IsAnInSource(block.AnInSource[0]) ? block.AnInSource[0] : 0);
  loadSource_.Show(kavex::io::IsAnInSource(block.AnInSource[1]) ? block.AnInSource[1] : 0);
  ShowScale(ComboBox5, block.AnInSpeedScale);
  kavex::settings::ShowStoredWord(*SpinEdit1, block.AnInVarioload, 10, QStringLiteral("%"));
}

void TAn_eing_0743::Button9Click() {
  if (!StartOk()) return;
  auto& block = ParamImage.General.AnalogInputs;
  StoreScale(ComboBox5, block.AnInSpeedScale);
  // A source left as shown keeps its word (the hidden "none" names no source
  // and stores nothing).
  if (speedSource_.Word() > 0) speedSource_.Store(block.AnInSource[0]);
  if (loadSource_.Word() > 0) loadSource_.Store(block.AnInSource[1]);
  SpinEdit1->interpretText();  // a text still being typed counts as when the edit is left
  // A value the user left alone keeps its word (it may hold tenths the entry
  // cannot show, or lie beyond 100 %); one the user entered is stored.
  kavex::settings::StoreEnteredWord(*SpinEdit1, block.AnInVarioload, 10);
  ParamImage.General.Options.OptionFlags =
      kavex::io::OptionFlagsAtOk(ParamImage.General.Options.OptionFlags, block.AnInSource[0]);
  Close();
}
