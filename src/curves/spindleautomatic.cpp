#include "curves/spindleautomatic.h"

#include "common/curverecord.h"
#include "common/linkstate.h"
#include "curves/automaticwrite.h"

TFormSpindleAutomatic* FormSpindleAutomatic = nullptr;

namespace {
// Rows of the curve record.
constexpr int kRowSpeed = 0, kRowRampUp = 1, kRowRampDown = 2, kRowVoltageNoLoad = 5, kRowVoltageFullLoad = 6,
              kRowVectorFull = 7, kRowVectorNoLoad = 12;
}  // namespace

TFormSpindleAutomatic::TFormSpindleAutomatic() : KavexForm(QStringLiteral("FormSpindleAutomatic")) {
  SetCaption(QStringLiteral("Automatic Spindle Manager"));
  kavex::FormLayout f(this, 8);
  Spindle.FixedCurrentRegister = true;
}

bool TFormSpindleAutomatic::CmdAutomaticMode() { return spindle::EnterAutomaticMode(); }

void TFormSpindleAutomatic::writebuffer(std::uint16_t address) {
  spindle::AutomaticTransaction(spindle::CmdOpenRowWrite, address, spindle::kRowBlockSize, Spindle.ReplyOk);
}

void TFormSpindleAutomatic::writebuffer_Optionen() {
  spindle::AutomaticTransaction(spindle::CmdOpenOptionsWrite, spindle::kOptionsAddress, spindle::kRowBlockSize,
                                Spindle.ReplyOk);
}

void TFormSpindleAutomatic::writebuffer_V_L(int point) {
  spindle::AutomaticTransaction(spindle::CmdOpenPointWrite, spindle::AutomaticPointAddress(point),
                                spindle::kPointBlockSize, Spindle.ReplyOk);
}

void TFormSpindleAutomatic::WriteRow(int row) {
  spindle::BuildRowBlock(WorkCurve, row, BlockBuffer);
  writebuffer(spindle::AutomaticRowAddress(row));
}

void TFormSpindleAutomatic::writeDrehzahlpunkt() { WriteRow(kRowSpeed); }
void TFormSpindleAutomatic::writeRampeaufpunkt() { WriteRow(kRowRampUp); }
void TFormSpindleAutomatic::writeRampeabpunkt() { WriteRow(kRowRampDown); }
void TFormSpindleAutomatic::writeleerspannung() { WriteRow(kRowVoltageNoLoad); }
void TFormSpindleAutomatic::writevollspannung() { WriteRow(kRowVoltageFullLoad); }
void TFormSpindleAutomatic::writeVektorvoll() { WriteRow(kRowVectorFull); }
void TFormSpindleAutomatic::writeVektorleer() { WriteRow(kRowVectorNoLoad); }

void TFormSpindleAutomatic::writeOptions() {
  spindle::BuildOptionsBlock(WorkCurve, BlockBuffer);
  writebuffer_Optionen();
}

void TFormSpindleAutomatic::write_V_L_Zero_spannung(int point) {
  spindle::BuildPointBlock(WorkCurve, point, BlockBuffer);
  writebuffer_V_L(point);
}
