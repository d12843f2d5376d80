#pragma once
// The operating hours dialog: the converter's and the 16 spindles' operating
// time by load band (0-40 %, 40-80 %, 80-100 %) and in total, as "h:mm",
// from the parameter image. The user edits or resets them; OK stores them
// back into the image, and the main window's writes carry them to the
// converter.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/curverecord.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "settings/settingsframe.h"

class Tstatistikb : public kavex::SettingsForm {
  Q_OBJECT
 public:
  Tstatistikb();

  static constexpr int kSpindles = 16;

  QLabel* Label33 = nullptr;                       // "Betriebsstundenanzeige"
  QLabel* Label1 = nullptr;                        // "Betriebsstunden Umformer "
  QLabel* Label3 = nullptr;                        // "Betriebsstunden Spindeln:"
  QLabel* Label2 = nullptr;                        // "0%- 40% "
  QLabel* Label39 = nullptr;                       // "40%-80%"
  QLabel* Label40 = nullptr;                       // "80%-100% "
  QLabel* Label41 = nullptr;                       // "gesamt"
  std::array<QLabel*, 3> LoadLabels{};             // Label46, Label47, Label48: "Last"
  std::array<QLabel*, 4> UnitLabels{};             // Label42..Label45: "hh:mm"
  std::array<QLabel*, kSpindles> SpindleLabels{};  // Label4..Label19: "Spindel 1".."Spindel 16"

  QLineEdit* Umf30 = nullptr;
  QLineEdit* Umf60 = nullptr;
  QLineEdit* Umf100 = nullptr;
  QLineEdit* Umfges = nullptr;
  // Spindle n's edits are Spin30[n - 1] ("Spin30_n") and so on.
  std::array<QLineEdit*, kSpindles> Spin30{};
  std::array<QLineEdit*, kSpindles> Spin60{};
  std::array<QLineEdit*, kSpindles> Spin100{};
  std::array<QLineEdit*, kSpindles> Spinges{};

  QPushButton* ResetUmf = nullptr;
  std::array<QPushButton*, kSpindles> ResetS{};  // "ResetS1".."ResetS16"
  kavex::TPanel* Panel3 = nullptr;               // "Alle Zeiten Zurücksetzen"
  QPushButton* Button1 = nullptr;                // "OK"
  kavex::TPanel* Passoverbtn2 = nullptr;         // "ESC"

  // Image to the 68 edits.
  void fillstform();
  // The 68 edits to the image. Every text is checked first: the first one
  // that is not a time is reported, gets the focus, and nothing is stored.
  bool savestform();
  // The "h:mm" text of a stored pair (same rules as the settings report).
  static QString fetchwords(std::uint16_t hours, std::uint16_t minutes);

 public slots:
  void FormActivate() override;
  void Button1Click();
  void Panel3Click();
  void ResetUmfClick();

 private:
  // One edit and the pair it stands for: where it is stored, and what the
  // fill showed. A text left as the fill showed it stores the pair it stands
  // for: the pair read (a stored 3:75 stays 3:75), and for a spindle's total
  // the sum of its bands, which it shows in place of the total stored and
  // follows as the bands are edited.
  struct HoursEdit {
    QLineEdit* edit;
    int slot;     // 0: converter, 1..16: spindle
    int counter;  // 0..2 the load bands, 3 the total
    QString filledText;
    THoursCounter filledPair;  // the pair the filled text stands for
    QString note;              // what is stored, when OK would store another time
  };
  static THoursCounter& Target(int slot, int counter);
  void Fill(HoursEdit& e, const THoursCounter& pair, const THoursCounter& stored);
  // Marks each edit that shows its filled text while another time is stored.
  void ShowMarks();
  void ResetSpindle(int n);
  // Spindle n's total edit := the sum of its three band edits, when each
  // holds a time.
  void ShowSpindleTotal(int n);
  // The pair an edit stands for now: the pair filled when the text is as
  // filled, else the typed time (nothing when it is none).
  static std::optional<THoursCounter> PairOf(const HoursEdit& e);
  // In storing order: converter total, bands; then per spindle total, bands.
  std::vector<HoursEdit> edits_;
  bool filling_ = false;
};

extern Tstatistikb* statistikb;
