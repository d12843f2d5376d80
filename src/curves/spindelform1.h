#pragma once
// The spindle slot chooser: a small window beside the main window that lists
// the 16 curve slots of the image; a click on a slot's number or text opens
// the curve editor on that slot. The main window's refresh fills its texts
// and colours.
#include <array>
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TSpindelform : public kavex::KavexForm {
  Q_OBJECT
 public:
  TSpindelform();
  // Slot n (1..16): its number panel and its text; both carry the property
  // "Tag" = n.
  kavex::TPanel* Panel01 = nullptr;
  kavex::TPanel* Panel02 = nullptr;
  kavex::TPanel* Panel03 = nullptr;
  kavex::TPanel* Panel04 = nullptr;
  kavex::TPanel* Panel05 = nullptr;
  kavex::TPanel* Panel06 = nullptr;
  kavex::TPanel* Panel07 = nullptr;
  kavex::TPanel* Panel08 = nullptr;
  kavex::TPanel* Panel09 = nullptr;
  kavex::TPanel* Panel010 = nullptr;
  kavex::TPanel* Panel011 = nullptr;
  kavex::TPanel* Panel012 = nullptr;
  kavex::TPanel* Panel013 = nullptr;
  kavex::TPanel* Panel014 = nullptr;
  kavex::TPanel* Panel015 = nullptr;
  kavex::TPanel* Panel016 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label12 = nullptr;
  QLabel* Label13 = nullptr;
  QLabel* Label14 = nullptr;
  QLabel* Label15 = nullptr;
  QLabel* Label16 = nullptr;
  QLabel* Label17 = nullptr;  // "click to edit"
  // The design's per-row speed buttons; the main window's refresh hides them.
  kavex::TPanel* Passoverbtn1 = nullptr;
  kavex::TPanel* Passoverbtn2 = nullptr;
  kavex::TPanel* Passoverbtn3 = nullptr;
  kavex::TPanel* Passoverbtn4 = nullptr;
  kavex::TPanel* Passoverbtn5 = nullptr;
  kavex::TPanel* Passoverbtn6 = nullptr;
  kavex::TPanel* Passoverbtn7 = nullptr;
  kavex::TPanel* Passoverbtn8 = nullptr;
  kavex::TPanel* Passoverbtn9 = nullptr;
  kavex::TPanel* Passoverbtn10 = nullptr;
  kavex::TPanel* Passoverbtn11 = nullptr;
  kavex::TPanel* Passoverbtn12 = nullptr;
  kavex::TPanel* Passoverbtn13 = nullptr;
  kavex::TPanel* Passoverbtn14 = nullptr;
  kavex::TPanel* Passoverbtn15 = nullptr;
  kavex::TPanel* Passoverbtn16 = nullptr;
  kavex::TPanel* Passoverbtn17 = nullptr;  // "ESC"

 public slots:
  // A click on any of the 16 panels or labels: edit that slot.
  void Label1Click(QObject* sender);
  void Passoverbtn17Click();
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TSpindelform* Spindelform;
