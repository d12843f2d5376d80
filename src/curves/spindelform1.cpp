#include "curves/spindelform1.h"

TSpindelform* Spindelform = nullptr;

TSpindelform::TSpindelform() : KavexForm(QStringLiteral("Spindelform")) {
  SetCaption(QStringLiteral("Spindelform"));
  kavex::FormLayout f(this, 8);
  Panel01 = f.Add<kavex::TPanel>("Panel01");
  Panel02 = f.Add<kavex::TPanel>("Panel02");
  Panel03 = f.Add<kavex::TPanel>("Panel03");
  Panel04 = f.Add<kavex::TPanel>("Panel04");
  Panel05 = f.Add<kavex::TPanel>("Panel05");
  Panel06 = f.Add<kavex::TPanel>("Panel06");
  Panel07 = f.Add<kavex::TPanel>("Panel07");
  Panel08 = f.Add<kavex::TPanel>("Panel08");
  Panel09 = f.Add<kavex::TPanel>("Panel09");
  Panel010 = f.Add<kavex::TPanel>("Panel010");
  Panel011 = f.Add<kavex::TPanel>("Panel011");
  Panel012 = f.Add<kavex::TPanel>("Panel012");
  Panel013 = f.Add<kavex::TPanel>("Panel013");
  Panel014 = f.Add<kavex::TPanel>("Panel014");
  Panel015 = f.Add<kavex::TPanel>("Panel015");
  Panel016 = f.Add<kavex::TPanel>("Panel016");
  Label1 = f.Add<QLabel>("Label1");
  Label2 = f.Add<QLabel>("Label2");
  Label3 = f.Add<QLabel>("Label3");
  Label4 = f.Add<QLabel>("Label4");
  Label5 = f.Add<QLabel>("Label5");
  Label6 = f.Add<QLabel>("Label6");
  Label7 = f.Add<QLabel>("Label7");
  Label8 = f.Add<QLabel>("Label8");
  Label9 = f.Add<QLabel>("Label9");
  Label10 = f.Add<QLabel>("Label10");
  Label11 = f.Add<QLabel>("Label11");
  Label12 = f.Add<QLabel>("Label12");
  Label13 = f.Add<QLabel>("Label13");
  Label14 = f.Add<QLabel>("Label14");
  Label15 = f.Add<QLabel>("Label15");
  Label16 = f.Add<QLabel>("Label16");
  Passoverbtn1 = f.Add<kavex::TPanel>("Passoverbtn1");
  Passoverbtn2 = f.Add<kavex::TPanel>("Passoverbtn2");
  Passoverbtn3 = f.Add<kavex::TPanel>("Passoverbtn3");
  Passoverbtn4 = f.Add<kavex::TPanel>("Passoverbtn4");
  Passoverbtn5 = f.Add<kavex::TPanel>("Passoverbtn5");
  Passoverbtn6 = f.Add<kavex::TPanel>("Passoverbtn6");
  Passoverbtn7 = f.Add<kavex::TPanel>("Passoverbtn7");
  Passoverbtn8 = f.Add<kavex::TPanel>("Passoverbtn8");
  Passoverbtn9 = f.Add<kavex::TPanel>("Passoverbtn9");
  Passoverbtn10 = f.Add<kavex::TPanel>("Passoverbtn10");
  Passoverbtn11 = f.Add<kavex::TPanel>("Passoverbtn11");
  Passoverbtn12 = f.Add<kavex::TPanel>("Passoverbtn12");
  Passoverbtn13 = f.Add<kavex::TPanel>("Passoverbtn13");
  Passoverbtn14 = f.Add<kavex::TPanel>("Passoverbtn14");
  Passoverbtn15 = f.Add<kavex::TPanel>("Passoverbtn15");
  Passoverbtn16 = f.Add<kavex::TPanel>("Passoverbtn16");
}
