#pragma once
// The error history dialog: the converter's current error and the 15 before
// it as a grid of lights (16 rows by 13 error classes), each row with the
// converter's operating time and the spindle of that moment, and how often
// each class occurred. The user can clear history and counters in the
// parameter image; the main window's writes carry that to the converter.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/light.h"

class Tstatistikf : public kavex::KavexForm {
  Q_OBJECT
 public:
  Tstatistikf();

  static constexpr int kRows = 16;
  static constexpr int kClasses = 13;
  // The bit of a history word and the counter word of error class 0..12.
  static constexpr int ClassBit(int c) { return c <= 10 ? c : c + 3; }

  QFrame* Panel2 = nullptr;                     // background of the grid
  kavex::TLight* LMDLight1 = nullptr;           // template: light colour of a lit lamp (red)
  kavex::TLight* LMDLight2 = nullptr;           // template: light colour of a dark lamp (none)
  QLabel* Label20 = nullptr;                    // row 0: "Aktueller Fehler:"
  std::array<QLabel*, kRows> RowLabels{};       // row 0 is Label20, then "       -1".."       -15"
  QLabel* Label49 = nullptr;                    // over the time and spindle columns
  QLabel* Label1 = nullptr;                     // "Error count:"
  std::array<QLabel*, kClasses> ColumnHeads{};  // rotated class names
  kavex::TPanel* Panel4 = nullptr;              // "Fehler zurücksetzen"
  kavex::TPanel* Passoverbtn2 = nullptr;        // "ESC"

  // Built at creation: row i's time edit at 2i, its spindle edit at 2i + 1;
  // the lamp of row i, class c at 13i + c; the counter of class c at c.
  std::vector<QLineEdit*> ErrorTimeEdits;
  std::vector<kavex::TLight*> ErrorLeds;
  std::vector<QLabel*> ErrorCountLabels;

  // 1 after the history was cleared during this showing.
  std::uint8_t ErrorsReset = 0;

  void FormCreate();
  void fillstform() { Fill_leds(); }
  void Fill_leds();
  static QString fetchwords(std::uint16_t hours, std::uint16_t minutes);

 public slots:
  void FormActivate() override;
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;
  void Panel4Click();
  void Passoverbtn2Click();
};

extern Tstatistikf* statistikf;
