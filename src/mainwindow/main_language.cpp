#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"

#include <QLabel>

#include "common/paramimage.h"
#include "link/converterlink.h"
#include "monitor/debugtool.h"
#include "monitor/start_stop.h"
#include "monitor/statuswords.h"

namespace {

// The bit captions the language switch writes: the older-map console's
// labels and the start/stop panel's boxes get set C; error bit 12 follows the
// type code and option of this moment.
void SetBitCaptions(int language) {
  using kavex::status::CaptionSet;
  const bool dcMotor = kavex::status::DcMotorBit12(kavex::HasLink() ? kavex::Link().TypeCode : QString(),
                                                   ParamImage.General.Options.SpindleTestOff);
  for (int bit = 0; bit < kavex::status::kBits; ++bit) {
    const QString status = kavex::status::StatusCaption(CaptionSet::C, language, bit);
    const QString error = kavex::status::ErrorCaption(CaptionSet::C, language, bit, dcMotor);
    if (Formdebug) {
      if (auto* l = Formdebug->findChild<QLabel*>(QStringLiteral("LabelS%1").arg(bit + 1))) l->setText(status);
      if (auto* l = Formdebug->findChild<QLabel*>(QStringLiteral("LabelE%1").arg(bit + 1))) l->setText(error);
    }
    if (StartStop) {
      StartStop->StatusBoxes[std::size_t(bit)]->setText(status);
      if (bit != 15) StartStop->ErrorBoxes[std::size_t(bit)]->setText(error);
    }
  }
}

}  // namespace

void TFormstart::Setlanguage_Deutsch() {
  LoadMessages(0);
  Form1->Language = 0;
  SetBitCaptions(0);
}

void TFormstart::Setlanguage_Englisch() {
  LoadMessages(1);
  Form1->Language = 1;
  SetBitCaptions(1);
}
