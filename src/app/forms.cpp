#include "app/forms.h"

#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "mainwindow/mainservices.h"
#include "settings/dig_ausg.h"
#include "curves/spindelform1.h"
#include "mainwindow/editboxcom.h"
#include "mainwindow/select.h"
#include "monitor/debugtool.h"
#include "monitor/comm_control.h"
#include "monitor/start_stop.h"
#include "curves/sp_1.h"
#include "settings/dig_ein.h"
#include "settings/an_eing_0873.h"
#include "settings/an_eing_0743.h"
#include "settings/verzoeg1.h"
#include "settings/statistik1f.h"
#include "settings/statistik1b.h"
#include "settings/ident1.h"
#include "mainwindow/passwordform1.h"
#include "mainwindow/comselect1.h"
#include "mainwindow/language1.h"
#include "production/umformertest0743.h"
#include "production/umformertest87.h"
#include "production/umformertest0741.h"
#include "production/umformertest91.h"
#include "monitor/startform74.h"
#include "production/test0873.h"
#include "production/test0918.h"
#include "settings/printform1.h"
#include "mainwindow/versioselect1.h"
#include "settings/printform1e.h"
#include "monitor/unit8.h"
#include "monitor/unit9.h"
#include "mainwindow/editbox1.h"
#include "settings/an_aus.h"
#include "settings/an_eing_0918.h"
#include "production/bootloader1.h"
#include "monitor/debug_0875.h"
#include "curves/spindleautomatic.h"
#include "curves/howto.h"
#include "curves/unit11.h"
#include "curves/testrun1.h"

QStringList CreateAllForms() {
  InstallMainWindowServices();
  QStringList created;
  Form1 = new TForm1();
  created.append(QStringLiteral("TForm1"));
  Form1->FormCreate();
  kavex::KavexForm::SetMainForm(Form1);
  // The start screen is visible from its creation on, so it is already on
  // screen when the main window's creation reports that no port is free.
  Form1->Show();
  Formstart = new TFormstart();
  created.append(QStringLiteral("TFormstart"));
  Formstart->FormCreate();
  Dig_aus = new TDig_aus();
  created.append(QStringLiteral("TDig_aus"));
  Spindelform = new TSpindelform();
  created.append(QStringLiteral("TSpindelform"));
  Editboxcomm = new TEditboxcomm();
  created.append(QStringLiteral("TEditboxcomm"));
  Formselect = new TFormselect();
  created.append(QStringLiteral("TFormselect"));
  Formdebug = new TFormdebug();
  created.append(QStringLiteral("TFormdebug"));
  Formcontrol = new TFormcontrol();
  created.append(QStringLiteral("TFormcontrol"));
  StartStop = new TStartStop();
  created.append(QStringLiteral("TStartStop"));
  Formkennlinien = new TFormkennlinien();
  created.append(QStringLiteral("TFormkennlinien"));
  Dig_eing = new TDig_eing();
  created.append(QStringLiteral("TDig_eing"));
  An_eing_0873 = new TAn_eing_0873();
  created.append(QStringLiteral("TAn_eing_0873"));
  An_eing_0743 = new TAn_eing_0743();
  created.append(QStringLiteral("TAn_eing_0743"));
  Verzoeg = new TVerzoeg();
  created.append(QStringLiteral("TVerzoeg"));
  statistikf = new Tstatistikf();
  created.append(QStringLiteral("Tstatistikf"));
  statistikb = new Tstatistikb();
  created.append(QStringLiteral("Tstatistikb"));
  Identifikation = new TIdentifikation();
  created.append(QStringLiteral("TIdentifikation"));
  Passwordform = new TPasswordform();
  created.append(QStringLiteral("TPasswordform"));
  ComSelect = new TComSelect();
  created.append(QStringLiteral("TComSelect"));
  Language = new TLanguage();
  created.append(QStringLiteral("TLanguage"));
  Umformertest74 = new TUmformertest74();
  created.append(QStringLiteral("TUmformertest74"));
  Umformertest87 = new TUmformertest87();
  created.append(QStringLiteral("TUmformertest87"));
  Umformertest0741 = new TUmformertest0741();
  created.append(QStringLiteral("TUmformertest0741"));
  umformertest91 = new Tumformertest91();
  created.append(QStringLiteral("Tumformertest91"));
  startform0743 = new Tstartform0743();
  created.append(QStringLiteral("Tstartform0743"));
  Testform0873 = new TTestform0873();
  created.append(QStringLiteral("TTestform0873"));
  Testform0918 = new TTestform0918();
  created.append(QStringLiteral("TTestform0918"));
  Printform = new TPrintform();
  created.append(QStringLiteral("TPrintform"));
  Versionselect = new TVersionselect();
  created.append(QStringLiteral("TVersionselect"));
  Printforme = new TPrintforme();
  created.append(QStringLiteral("TPrintforme"));
  Form8 = new TForm8();
  created.append(QStringLiteral("TForm8"));
  Form9 = new TForm9();
  created.append(QStringLiteral("TForm9"));
  Editbox = new TEditbox();
  created.append(QStringLiteral("TEditbox"));
  An_ausg = new TAn_ausg();
  created.append(QStringLiteral("TAn_ausg"));
  An_eing_0918 = new TAn_eing_0918();
  created.append(QStringLiteral("TAn_eing_0918"));
  bootloader = new Tbootloader();
  created.append(QStringLiteral("Tbootloader"));
  Form7 = new TForm7();
  created.append(QStringLiteral("TForm7"));
  FormSpindleAutomatic = new TFormSpindleAutomatic();
  created.append(QStringLiteral("TFormSpindleAutomatic"));
  Form10 = new TForm10();
  created.append(QStringLiteral("TForm10"));
  Howto_D = new THowto_D();
  created.append(QStringLiteral("THowto_D"));
  Testrun = new TTestrun();
  created.append(QStringLiteral("TTestrun"));
  return created;
}

void DestroyAllForms() {
  delete Testrun;
  Testrun = nullptr;
  delete Howto_D;
  Howto_D = nullptr;
  delete Form10;
  Form10 = nullptr;
  delete FormSpindleAutomatic;
  FormSpindleAutomatic = nullptr;
  delete Form7;
  Form7 = nullptr;
  delete bootloader;
  bootloader = nullptr;
  delete An_eing_0918;
  An_eing_0918 = nullptr;
  delete An_ausg;
  An_ausg = nullptr;
  delete Editbox;
  Editbox = nullptr;
  delete Form9;
  Form9 = nullptr;
  delete Form8;
  Form8 = nullptr;
  delete Printforme;
  Printforme = nullptr;
  delete Versionselect;
  Versionselect = nullptr;
  delete Printform;
  Printform = nullptr;
  delete Testform0918;
  Testform0918 = nullptr;
  delete Testform0873;
  Testform0873 = nullptr;
  delete startform0743;
  startform0743 = nullptr;
  delete umformertest91;
  umformertest91 = nullptr;
  delete Umformertest0741;
  Umformertest0741 = nullptr;
  delete Umformertest87;
  Umformertest87 = nullptr;
  delete Umformertest74;
  Umformertest74 = nullptr;
  delete Language;
  Language = nullptr;
  delete ComSelect;
  ComSelect = nullptr;
  delete Passwordform;
  Passwordform = nullptr;
  delete Identifikation;
  Identifikation = nullptr;
  delete statistikb;
  statistikb = nullptr;
  delete statistikf;
  statistikf = nullptr;
  delete Verzoeg;
  Verzoeg = nullptr;
  delete An_eing_0743;
  An_eing_0743 = nullptr;
  delete An_eing_0873;
  An_eing_0873 = nullptr;
  delete Dig_eing;
  Dig_eing = nullptr;
  delete Formkennlinien;
  Formkennlinien = nullptr;
  delete StartStop;
  StartStop = nullptr;
  delete Formcontrol;
  Formcontrol = nullptr;
  delete Formdebug;
  Formdebug = nullptr;
  delete Formselect;
  Formselect = nullptr;
  delete Editboxcomm;
  Editboxcomm = nullptr;
  delete Spindelform;
  Spindelform = nullptr;
  delete Dig_aus;
  Dig_aus = nullptr;
  delete Formstart;
  Formstart = nullptr;
  delete Form1;
  Form1 = nullptr;
}
