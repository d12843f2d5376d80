#pragma once
// Shared by the settings report tests: a sample image with something in
// every section, the fields of a generated report, and the poppler tools
// that read a written PDF the way a person's viewer would.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>

#include "common/curverecord.h"
#include "common/fixedtext.h"
#include "common/localformat.h"
#include "platform/quickrep.h"
#include "settings/printform1.h"
#include "settings/printform1e.h"
#include "settings/report_layout.h"
#include "settings_fixture.h"

namespace report_test {

inline void SetCurve(TParameterImage& image, int slot, const char* name, std::uint16_t minSpeed, std::uint16_t maxSpeed,
                     std::uint16_t options) {
  TCurveRecord& c = image.Curve(slot);
  kavex::SetFixedText(c.SpindleName, QString::fromLatin1(name));
  c.MinSpeed = minSpeed;
  c.MaxSpeed = maxSpeed;
  c.Options = options;
}

// Something in every section of the report.
inline TParameterImage SampleImage() {
  TParameterImage image{};
  kavex::SetImageMagic(image);
  kavex::SetFixedText(image.General.DeviceText, QStringLiteral("Testplatz 7"));
  kavex::SetFixedText(image.General.ProjectName, QStringLiteral("Linie 4"));
  image.SerialNo() = 4711;
  image.General.Options.CurrentCurveIndex = 0;
  // Curves: two used slots, slot 3 blank, slot 4 starting with a NUL byte.
  for (int s = 1; s <= 16; ++s) std::memset(image.Curve(s).SpindleName, ' ', 32);
  SetCurve(image, 1, "Spindle A", 0, 6000, 3);
  SetCurve(image, 2, "Spindle B", 1200, 4000, 2);
  image.Curve(4).SpindleName[0] = '\0';
  image.Curve(4).SpindleName[1] = 'X';
  // Spindle 1: bands 10:59, 0:59, 0:59; the stored total is ignored.
  image.Curve(1).SpindleHours.Counter[0] = {10, 59};
  image.Curve(1).SpindleHours.Counter[1] = {0, 59};
  image.Curve(1).SpindleHours.Counter[2] = {0, 59};
  image.Curve(1).SpindleHours.Counter[3] = {99, 99};
  // Converter: bands 7:08, 00:30, 00:00 and a stored total 12:45.
  image.ConverterHours().Counter[0] = {7, 8};
  image.ConverterHours().Counter[1] = {0, 30};
  image.ConverterHours().Counter[3] = {12, 45};
  // Digital inputs.
  auto& di = image.General.DigitalInputs;
  di.DigInStartStop = 0x0004;   // input 3, high
  di.DigInInterlock = 0x8002;   // input 2, low
  di.DigInStageOff = 0;         // always active
  di.DigInDirection = 0x8000;   // always inactive, low
  di.DigInErrorReset = 0x0100;  // spindle input 1
  di.DigInCurveAddr[0] = 0x0001;
  di.DigInLowActive = (1 << 5) | (1 << 7);
  // Relays 1..8 carry functions 0..7; function 1 released.
  auto& relays = image.General.DigitalOutputs;
  for (int k = 0; k < 8; ++k) relays.RelayFunction[k] = static_cast<std::uint16_t>(k);
  relays.RelayReleaseMask[0] = 0x0002;
  // Analog inputs: set speed from input 1 at 1 V / 1,000 rpm, Variolast from input 2, 50 %.
  auto& ai = image.General.AnalogInputs;
  ai.AnInSource[0] = 1;
  ai.AnInSource[1] = 2;
  ai.AnInSpeedScale = 1;
  ai.AnInLoadScale = 0;
  ai.AnInVarioload = 500;
  // Analog outputs: 1 and 2 both on the converter speed, 3 on load, 4 on phase current.
  auto& ao = image.General.AnalogOutputs;
  ao.AnOutSignal[0] = 0;
  ao.AnOutSignal[1] = 0;
  ao.AnOutSignal[2] = 3;
  ao.AnOutSignal[3] = 5;
  ao.AnOutScale[0] = 1;
  ao.AnOutScale[3] = 0;
  ao.AnOutScale[6] = 1;
  // Delays: 5 s, then 3 s.
  image.General.Delays.DelayOverload = 5 * 256;
  image.General.Delays.DelayOvertempConv = 768;
  image.General.Delays.DelayOvertempSpindle = 800;
  image.General.Delays.DelayRs232 = 256;
  // Options shown by the main window.
  auto& o = image.General.Options;
  o.StartKeyLock = 1;
  o.CurveByInputs = 1;
  o.Pin1112Start = 1;
  o.SpindleTestOff = 1;
  o.SelfTestOff = 0;
  // Error history: the latest error with overload, earth fault and encoder.
  auto& h = image.ErrorHistory();
  h.ErrorBits[0] = 0xC001;
  h.Hours[0] = 2;
  h.Minutes[0] = 30;
  h.Spindle[0] = 0;
  h.ErrorBits[3] = 0x3800;  // bits 11..13: no column
  h.Hours[3] = 1234;
  h.Minutes[3] = 5;
  h.Spindle[3] = 15;
  image.ErrorCount()[0] = 5;
  image.ErrorCount()[10] = 7;
  image.ErrorCount()[11] = 99;  // shown nowhere
  image.ErrorCount()[14] = 3;
  image.ErrorCount()[15] = 4;
  kavex::MakeGeneralBlockSums(image);
  return image;
}

inline kavex::TQuickRep& ReportOf(int language) {
  return language == 1 ? *Printforme->QuickRep1 : *Printform->QuickRep1;
}

// The text of a field; a missing name fails the test.
inline QString Field(kavex::TQuickRep& rep, const QString& name) {
  const kavex::TQRItem* it = rep.Item(name);
  EXPECT_NE(it, nullptr) << name.toStdString();
  return it ? it->Text : QString();
}

// Page 3 painted as it prints, one layout pixel a pixel.
inline QImage RenderPage(kavex::TQuickRep& rep, int band) {
  QImage image(720, 1000, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  rep.PaintBand(p, band, 1.0);
  p.end();
  return image;
}

inline bool IsRed(QRgb c) { return qRed(c) > 230 && qGreen(c) < 30 && qBlue(c) < 30; }
inline bool IsLight(QRgb c) { return qAbs(qRed(c) - 227) < 6 && qAbs(qGreen(c) - 227) < 6 && qAbs(qBlue(c) - 227) < 6; }

// ---- the poppler tools -------------------------------------------------------

inline bool HavePoppler() {
  for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
  return true;
}

// Runs a tool and returns its standard output ("" when it failed).
inline QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return QString();
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString PdfPageText(const QString& pdf, int page) {
  const QString n = QString::number(page);
  return Run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, QStringLiteral("-")});
}

}  // namespace report_test

#define REQUIRE_POPPLER() \
  if (!report_test::HavePoppler()) GTEST_SKIP() << "pdfinfo, pdftotext and pdftoppm (poppler-utils) are not installed"
