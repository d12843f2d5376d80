#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TSpindelform : public kavex::KavexForm {
  Q_OBJECT
 public:
  TSpindelform();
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
};

extern TSpindelform* Spindelform;
