/*
 * Builds the analog-inputs dialog for the larger converters and moves values between it and
 * ParamImage.General.AnalogInputs. Each of four rows pairs a label and a scaling list with a
 * SourceRadios group of four buttons. Only the first two lists get items; the other two show a
 * placeholder, and their labels are disabled. PlaceSourceColumns lines up the button columns under
 * the digits of the header labels, measuring fonts and the style's indicator, so it depends on
 * Label7's text as set at creation. FormActivate shows every source and both scalings;
 * Button1Click stores them, recomputes the option word from the speed source and closes.
 */
#include "settings/an_eing_0873.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

#include "common/paramimage.h"
#include "services/services.h"
#include "settings/io_fields.h"

TAn_eing_0873* An_eing_0873 = nullptr;

TAn_eing_0873::TAn_eing_0873() : SettingsForm(QStringLiteral("An_eing_0873")) {
  resize(560, 280);
  Label1 = Put<QLabel>("Label1", this, 16, 16, 130, 20);
  Label2 = Put<QLabel>("Label2", this, 150, 16, 160, 20);
  Panel5 = Put<QWidget>("Panel5", this, 330, 8, 220, 36);
  Label6 = Put<QLabel>("Label6", Panel5, 0, 0, 220, 18);
  Label7 = Put<QLabel>("Label7", Panel5, 0, 18, 220, 18, QStringLiteral(" 1            2         "));

  // The object names of one row's label, list, panel and four source buttons.
  struct RowDef {
    const char* label;
    const char* list;
    const char* panel;
    std::array<const char*, 4> buttons;
  };
  const RowDef rows[4] = {
      {"Label3", "ComboBox1", "Panel2", {"RadioButton1_0", "An1_1", "An2_1", "An3_1"}},
      {"Label4", "ComboBox2", "Panel3", {"RadioButton2_0", "An1_2", "An2_2", "An3_2"}},
      {"Label5", "ComboBox3", "Panel4", {"RadioButton3_0", "An1_3", "An2_3", "An3_3"}},
      {"Label8", "ComboBox4", "Panel7", {"RadioButton4_0", "An1_4", "An2_4", "An3_4"}},
  };
  // Rows 3 and 4 get empty lists, which show only the placeholder that ApplyLanguage sets.
  const QStringList items[4] = {kavex::io::AnInSpeedScaleItems(0), kavex::io::AnInLoadScaleItems(), {}, {}};
  std::array<QLabel*, 4> labels{};
  std::array<kavex::TDropDownList*, 4> lists{};
  std::array<QWidget*, 4> panels{};
  for (int q = 0; q < 4; ++q) {
    const auto i = static_cast<std::size_t>(q);
    const int top = 52 + 40 * q;
    labels[i] = Put<QLabel>(rows[q].label, this, 16, top + 2, 130, 20);
    lists[i] = PutList(rows[q].list, this, 150, top, 160, items[q]);
    panels[i] = Put<QWidget>(rows[q].panel, this, 330, top - 4, 220, 32);
    auto& radios = sources_[i];
    for (int b = 0; b < 4; ++b)
      radios.Buttons[static_cast<std::size_t>(b)] =
          Put<QRadioButton>(rows[q].buttons[static_cast<std::size_t>(b)], panels[i], 4 + 56 * b, 6, 20, 20);
    // The fourth button of each row is hidden and disabled, so a user can choose only none, input
    // 1 or input 2.
    radios.Buttons[3]->hide();
    radios.Buttons[3]->setEnabled(false);
    radios.Bind(this);
    // None is checked by default until FormActivate shows the stored source.
    radios.Buttons[0]->setChecked(true);
  }
  Label3 = labels[0], Label4 = labels[1], Label5 = labels[2], Label8 = labels[3];
  ComboBox1 = lists[0], ComboBox2 = lists[1], ComboBox3 = lists[2], ComboBox4 = lists[3];
  Panel2 = panels[0], Panel3 = panels[1], Panel4 = panels[2], Panel7 = panels[3];
  RadioButton1_0 = sources_[0].Buttons[0], An1_1 = sources_[0].Buttons[1];
  An2_1 = sources_[0].Buttons[2], An3_1 = sources_[0].Buttons[3];
  RadioButton2_0 = sources_[1].Buttons[0], An1_2 = sources_[1].Buttons[1];
  An2_2 = sources_[1].Buttons[2], An3_2 = sources_[1].Buttons[3];
  RadioButton3_0 = sources_[2].Buttons[0], An1_3 = sources_[2].Buttons[1];
  An2_3 = sources_[2].Buttons[2], An3_3 = sources_[2].Buttons[3];
  RadioButton4_0 = sources_[3].Buttons[0], An1_4 = sources_[3].Buttons[1];
  An2_4 = sources_[3].Buttons[2], An3_4 = sources_[3].Buttons[3];
  Label5->setEnabled(false);
  Label8->setEnabled(false);

  // This needs Label6, Label7, Panel5 and every row's buttons, all created above.
  PlaceSourceColumns();

  Button1 = Put<QPushButton>("Button1", this, 180, 226, 80, 28, QStringLiteral("OK"));
  Button2 = Put<QPushButton>("Button2", this, 280, 226, 80, 28, QStringLiteral("ESC"));
  connect(Button1, &QPushButton::clicked, this, &TAn_eing_0873::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TAn_eing_0873::Button2Click);
  ApplyLanguage(kavex::services::Language());
}

void TAn_eing_0873::PlaceSourceColumns() {
  const QFontMetrics fm(Label7->font());
  const QString numbers = Label7->text();
  // Centres of the digits within their labels.
  const auto centre = [&fm](const QString& text, QChar digit) {
    const qsizetype at = text.indexOf(digit);
    return fm.horizontalAdvance(text.left(at)) + fm.horizontalAdvance(digit) / 2;
  };
  const int one = centre(numbers, QLatin1Char('1'));
  const int two = centre(numbers, QLatin1Char('2'));
  // Half the width of a '0'. Label6 is placed so that a leading character of that width is centred
  // on the none column.
  const int zero = QFontMetrics(Label6->font()).horizontalAdvance(QLatin1Char('0')) / 2;
  // The column spacing is the distance between the centres of '1' and '2' in Label7.
  const int step = two - one;
  // Where the indicator's centre lies within a radio button.
  QStyleOptionButton option;
  option.initFrom(An1_1);
  const int indicator = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, An1_1).center().x();
  // The none column is placed far enough right that neither the indicator nor Label6's first
  // character reaches past the panel's left edge, plus a 2-pixel margin. With an indicator of 8
  // and a zero of 3, that gives 10.
  const int noneColumn = std::max(indicator, zero) + 2;
  const int height = Label6->height();
  Label6->move(noneColumn - zero, 0);
  // Label7 goes on the second line, shifted so that its '1' is centred one step right of the none
  // column.
  Label7->move(noneColumn + step - one, height);
  Label6->resize(Panel5->width() - Label6->x(), height);
  Label7->resize(Panel5->width() - Label7->x(), height);
  for (kavex::SourceRadios& radios : sources_)
    for (int b = 0; b < 4; ++b) {
      QRadioButton* button = radios.Buttons[static_cast<std::size_t>(b)];
      // Button b is moved so that its indicator centre falls on noneColumn + b*step. With
      // noneColumn 10, step 40 and indicator 8, button 1 moves to x=42.
      button->move(noneColumn + b * step - indicator, button->y());
    }
}

void TAn_eing_0873::ApplyLanguage(int language) {
  ApplyTexts(kavex::io::AnEing0873Texts(), language);
  ReplaceItems(ComboBox1, kavex::io::AnInSpeedScaleItems(language));
  // Language 1 gives the English text; any other value gives the German one.
  const QString reserved = language == 1 ? QStringLiteral("reserved") : QStringLiteral("reserviert");
  ComboBox3->setPlaceholderText(reserved);
  ComboBox4->setPlaceholderText(reserved);
}

void TAn_eing_0873::FormActivate() {
  const auto& block = ParamImage.General.AnalogInputs;
  // Each row shows its stored source word directly.
  for (int q = 0; q < kavex::io::kAnInSources; ++q) sources_[static_cast<std::size_t>(q)].Show(block.AnInSource[q]);
  ShowScale(ComboBox1, block.AnInSpeedScale);
  ShowScale(ComboBox2, block.AnInLoadScale);
  ApplyLanguage(kavex::services::Language());
}

void TAn_eing_0873::Button1Click() {
  if (!StartOk()) return;
  auto& block = ParamImage.General.AnalogInputs;
  StoreScale(ComboBox1, block.AnInSpeedScale);
  StoreScale(ComboBox2, block.AnInLoadScale);
  // A row left as shown keeps its word.
  for (int q = 0; q < kavex::io::kAnInSources; ++q) sources_[static_cast<std::size_t>(q)].Store(block.AnInSource[q]);
  // Recomputed only after the sources are stored, so the option word follows the speed source just
  // written.
  ParamImage.General.Options.OptionFlags =
      kavex::io::OptionFlagsAtOk(ParamImage.General.Options.OptionFlags, block.AnInSource[0]);
  Close();
}

// ESC closes without storing anything.
void TAn_eing_0873::Button2Click() { Close(); }
