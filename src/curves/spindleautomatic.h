#pragma once
// The automatic spindle window: drives a running 0875 converter in automatic
// mode. It carries its own spindle routines (the current always read at
// 0xBB6) and the automatic-mode writes of curve rows, the options block and
// voltage points.
#include <cstdint>

#include "curves/spindlecommands.h"
#include "platform/controls.h"
#include "platform/form.h"

class TFormSpindleAutomatic : public kavex::KavexForm {
  Q_OBJECT
 public:
  TFormSpindleAutomatic();

  // ReplyOk, AbortFlag, StatusWord, ErrorWord and the spindle routines.
  spindle::SpindleCommands Spindle;

  // Automatic mode: true when the converter echoed the key.
  bool CmdAutomaticMode();
  // The three transactions (outcome in Spindle.ReplyOk).
  void writebuffer(std::uint16_t address);
  void writebuffer_Optionen();
  void writebuffer_V_L(int point);
  // The row writers: the row of WorkCurve to its address.
  void writeDrehzahlpunkt();
  void writeRampeaufpunkt();
  void writeRampeabpunkt();
  void writeleerspannung();
  void writevollspannung();
  void writeVektorvoll();
  void writeVektorleer();
  void writeOptions();
  void write_V_L_Zero_spannung(int point);

 private:
  void WriteRow(int row);
};

extern TFormSpindleAutomatic* FormSpindleAutomatic;
