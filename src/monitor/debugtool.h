#pragma once
#include <QTimer>
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TFormdebug : public kavex::KavexForm {
  Q_OBJECT
 public:
  TFormdebug();
  QLabel* LabelO2 = nullptr;
  QLabel* LabelO3 = nullptr;
  QLabel* LabelO4 = nullptr;
  QLabel* LabelO5 = nullptr;
  QLabel* LabelO6 = nullptr;
  QLabel* LabelO7 = nullptr;
  QLabel* LabelO8 = nullptr;
  QLabel* LabelO9 = nullptr;
  QLabel* LabelO10 = nullptr;
  QLabel* LabelP2 = nullptr;
  QLabel* LabelP3 = nullptr;
  QLabel* LabelP4 = nullptr;
  QLabel* LabelP5 = nullptr;
  QLabel* LabelP6 = nullptr;
  QLabel* LabelP7 = nullptr;
  QLabel* LabelP8 = nullptr;
  QLabel* LabelP9 = nullptr;
  QLabel* LabelP10 = nullptr;
  QLabel* LabelQ2 = nullptr;
  QLabel* LabelQ3 = nullptr;
  QLabel* LabelQ4 = nullptr;
  QLabel* LabelQ5 = nullptr;
  QLabel* LabelQ6 = nullptr;
  QLabel* LabelQ7 = nullptr;
  QLabel* LabelQ8 = nullptr;
  QLabel* LabelQ9 = nullptr;
  QLabel* LabelQ10 = nullptr;
  QLabel* LabelS1 = nullptr;
  QLabel* LabelS2 = nullptr;
  QLabel* LabelS3 = nullptr;
  QLabel* LabelS4 = nullptr;
  QLabel* LabelS5 = nullptr;
  QLabel* LabelS6 = nullptr;
  QLabel* LabelS7 = nullptr;
  QLabel* LabelS8 = nullptr;
  QLabel* LabelS9 = nullptr;
  QLabel* LabelS10 = nullptr;
  QLabel* LabelS11 = nullptr;
  QLabel* LabelS12 = nullptr;
  QLabel* LabelS13 = nullptr;
  QLabel* LabelS14 = nullptr;
  QLabel* LabelS15 = nullptr;
  QLabel* LabelS16 = nullptr;
  QLabel* LabelE1 = nullptr;
  QLabel* LabelE2 = nullptr;
  QLabel* LabelE3 = nullptr;
  QLabel* LabelE4 = nullptr;
  QLabel* LabelE5 = nullptr;
  QLabel* LabelE6 = nullptr;
  QLabel* LabelE7 = nullptr;
  QLabel* LabelE8 = nullptr;
  QLabel* LabelE9 = nullptr;
  QLabel* LabelE10 = nullptr;
  QLabel* LabelE11 = nullptr;
  QLabel* LabelE12 = nullptr;
  QLabel* LabelE13 = nullptr;
  QLabel* LabelE14 = nullptr;
  QLabel* LabelE15 = nullptr;
  QLabel* LabelE16 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label14 = nullptr;
  QLabel* Label15 = nullptr;
  kavex::TPanel* Panel2 = nullptr;
  QMenuBar* MainMenu1 = nullptr;
  QMenu* Datei1 = nullptr;
  QAction* KonfigLaden1 = nullptr;
  QAction* KonfigSpeichern1 = nullptr;
  QTimer* Timer1 = nullptr;
};

extern TFormdebug* Formdebug;
