/*
 * The model dialog offers one radio button per choosable converter type, and each button is
 * matched to the type table by its object name. The constructor builds the fixed buttons first,
 * then adds whatever MakeMissingModelButtons makes for the types still lacking one. On OK or
 * Enter, the first checked button found through Choices sets the link's type code. The alternative
 * configuration key is then activated if the resulting type uses it, the main window is redrawn,
 * and ModelChanged records whether the type code differs from before.
 */
#include "mainwindow/select.h"

#include "common/typecodes.h"
#include "link/activekey.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/language_texts.h"
#include "mainwindow/main.h"
#include "services/services.h"

TFormselect* Formselect = nullptr;

TFormselect::TFormselect() : KavexForm(QStringLiteral("Formselect")) {
  SetCaption(QStringLiteral("Select "));
  kavex::FormLayout f(this, 4);
  Image1 = f.Add<QLabel>("Image1", QString(), 4);
  f.NewRow();
  Label1 = f.Add<QLabel>("Label1", QString(), 4);
  Label1->setWordWrap(true);
  kavex::ApplyTextTable(this, kavex::lang::FormselectTexts(), kavex::services::Language());
  f.NewRow();
  Kavex0741 = f.Add<QRadioButton>("Kavex0741", QStringLiteral("Kavex0741"));
  RadioButton1 = f.Add<QRadioButton>("RadioButton1", QStringLiteral("Kavex0743"));
  RadioButton5 = f.Add<QRadioButton>("RadioButton5", QStringLiteral("Kavex0714"));
  RadioButton2 = f.Add<QRadioButton>("RadioButton2", QStringLiteral("Kavex0873"));
  RadioButton3 = f.Add<QRadioButton>("RadioButton3", QStringLiteral("Kavex0918"));
  RadioButton4 = f.Add<QRadioButton>("RadioButton4", QStringLiteral("Kavex0948"));
  RadioButton6 = f.Add<QRadioButton>("RadioButton6", QStringLiteral("Kavex0871"));
  RadioButton7 = f.Add<QRadioButton>("RadioButton7", QStringLiteral("Kavex0884"));
  RadioButton9 = f.Add<QRadioButton>("RadioButton9", QStringLiteral("Kavex0926"));
  RadioButton8 = f.Add<QRadioButton>("RadioButton8", QStringLiteral("Kavex0956"));
  RadioButton10 = f.Add<QRadioButton>("RadioButton10", QStringLiteral("Kavex0875"));
  RadioButton11 = f.Add<QRadioButton>("RadioButton11", QStringLiteral("Kavex0736"));
  // A choosable type without a button above gets its own behind them.
  for (QRadioButton* b : kavex::mainwindow::MakeMissingModelButtons(*this, kavex::types::AllTypes())) f.Place(b);
  f.NewRow();
  Button1 = f.Add<QPushButton>("Button1", QStringLiteral("OK"));
  // The 0875 button is checked at creation, so OK without a choice takes that type.
  RadioButton10->setChecked(true);
  // Esc closes the dialog from any of its controls.
  KeyPreview = true;
  connect(Button1, &QPushButton::clicked, this, &TFormselect::Button1Click);
}

std::vector<TFormselect::Choice> TFormselect::Choices() const {
  std::vector<Choice> choices;
  // The type table drives the loop, not the widgets: a button whose name matches no record with a
  // modelButton is never a choice, and the order follows AllTypes.
  for (const kavex::types::ConverterType& t : kavex::types::AllTypes())
    if (t.modelButton)
      if (auto* button = findChild<QRadioButton*>(QLatin1String(t.modelButton))) choices.push_back({button, t.code});
  return choices;
}

void TFormselect::Button1Click() {
  // The code is taken before any change so the comparison at the end can tell whether this click
  // changed the type.
  const QString before = kavex::Link().TypeCode();
  for (const Choice& c : Choices()) {
    // Only the first checked button counts; with none checked the type code stays as it was.
    if (c.button->isChecked()) {
      kavex::Link().SetConverterType(QString::fromLatin1(c.typeCode));
      break;
    }
  }
  // This tests the resulting type code even when this click did not change it, and nothing here
  // switches the key back for a type that does not use the alternate key.
  if (kavex::UsesAltKey(kavex::Link().TypeCode())) kavex::SetActiveConfigKey(kavex::KeyRole::Alt);
  Formstart->ShowData();
  // ModelChanged is 1 only when the code differs, so choosing the same type again clears a flag
  // set earlier.
  Formstart->ModelChanged = kavex::Link().TypeCode() != before ? 1 : 0;
  Close();
}

namespace kavex::mainwindow {

std::vector<QRadioButton*> MakeMissingModelButtons(QWidget& dialog, std::span<const types::ConverterType> types) {
  std::vector<QRadioButton*> made;
  for (const types::ConverterType& t : types) {
    if (!t.modelButton) continue;
    const QString name = QLatin1String(t.modelButton);
    // A button already present under that name, from the constructor or an earlier call, is kept,
    // so repeated calls make no duplicates.
    if (dialog.findChild<QRadioButton*>(name)) continue;
    // The dialog is the parent, so it owns and deletes the button; code "0999", for example, gives
    // the caption "Kavex0999".
    auto* button = new QRadioButton(QStringLiteral("Kavex") + QLatin1String(t.code), &dialog);
    button->setObjectName(name);
    made.push_back(button);
  }
  return made;
}

}  // namespace kavex::mainwindow

void TFormselect::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key == kavex::VK_ESCAPE) {
    Close();
  } else if (key == kavex::VK_RETURN) {
    // Enter takes the model chosen, as OK does.
    key = 0;
    // Enter runs the same path as the OK button, including closing the dialog.
    Button1Click();
  }
}
