#pragma once
// The window behind each settings report (German and English): never shown,
// it owns the report object QuickRep1, fills it before every generation and
// opens its preview.
#include <cstdint>

#include "platform/form.h"
#include "platform/quickrep.h"

namespace kavex {

class TReportForm : public KavexForm {
  Q_OBJECT
 public:
  // language 0 German, 1 English.
  TReportForm(const QString& name, int language);

  TQuickRep* QuickRep1 = nullptr;

  // The "h:mm" text of an hours and minutes pair.
  static QString fetchwords(std::uint16_t hours, std::uint16_t minutes);

  // Opens the preview; the user prints from there.
  void Preview();

 public slots:
  // Fills every field of the report; runs first in every generation.
  void QuickRep1BeforePrint();

 private:
  int language_;
};

}  // namespace kavex
