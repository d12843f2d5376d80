#pragma once
// The curve editor in tests: a program with message and dialog doubles, a
// curve folder of its own, a German locale, and helpers that click and type
// the way a user does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "common/curverecord.h"
#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "curves/curvefile.h"
#include "curves/sp_1.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "support/program_fixture.h"

namespace curvetest {

// A curve with content in every group and correct sums.
inline TCurveRecord SampleCurve(const QString& name = QStringLiteral("Spindel 60000")) {
  TCurveRecord c{};
  kavex::SetCurveMagic(c);
  kavex::SetFixedText(c.SpindleName, name);
  c.PowerClass = 3;
  c.MinSpeed = 500;
  c.MaxSpeed = 6000;
  c.SpindleMinSpeed = 600;
  c.SpindleMaxSpeed = 5800;
  c.RatedCurrent = 1234;
  c.Poles = 4;
  c.FieldPlatePulses = 12;
  c.Options = 1;
  for (int p = 0; p < 15; ++p) {
    c.Speed[p] = static_cast<std::uint16_t>(400 * p);
    c.RampUp[p] = 100;
    c.RampDown[p] = 120;
    c.SlipNoLoad[p] = 5;
    c.SlipFullLoad[p] = 30;
    c.VoltageNoLoad[p] = static_cast<std::uint16_t>(100 + 150 * p);
    c.VoltageFullLoad[p] = static_cast<std::uint16_t>(120 + 160 * p);
    c.VectorFull[p] = 250;
    c.CurrentDisplay0[p] = 100;
    c.CurrentDisplay100[p] = 800;
    c.CurrentOverload[p] = 1000;
    c.NoLoadCurrent[p] = 40;
    c.VectorNoLoad[p] = 1;
  }
  for (auto& w : c.Reserved) w = 0xA5A5;
  c.SpindleHours.Counter[3].Hours = 321;
  kavex::BerechnePrfSum(c);
  return c;
}

inline QByteArray Bytes(const TCurveRecord& c) {
  const auto b = kavex::CurveBytes(c);
  return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

inline void WriteRaw(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray ReadRaw(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class EditorTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    savedLocale_ = QLocale();
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    Formstart->LoadMessages(0);
    Form1->Language = 0;
    kavex::Link().SetConverterType(QStringLiteral("0875"));
    ASSERT_TRUE(folder.isValid());
    kavex::SetCurveFolder(folder.path());
    messages.clear();
  }
  void TearDown() override {
    if (Formkennlinien->isVisible()) Formkennlinien->Hide();
    kavex::SetCurveFolder(QString());
    CurveFileName.clear();
    QLocale::setDefault(savedLocale_);
    ProgramTest::TearDown();
  }

  // Puts a curve into a slot and makes the slot the converter's current one
  // (so no current-curve question comes).
  static void PutSlot(int slot, const TCurveRecord& curve) {
    ParamImage.Curve(slot) = curve;
    ParamImage.General.Options.CurrentCurveIndex = static_cast<std::uint16_t>(slot - 1);
  }

  // Shows the editor on a slot, as the active window.
  static void OpenEditor(int slot) {
    CurrentCurveNo = slot;
    Formkennlinien->Show();
    QApplication::setActiveWindow(Formkennlinien);
    Formkennlinien->activateWindow();
  }

  static void ClickCell(QTableWidget* grid, int row, int col) {
    const QRect r = grid->visualItemRect(grid->item(row, col));
    ASSERT_TRUE(grid->viewport()->rect().contains(r.center())) << row << "," << col;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->hasFocus(); }, 2000));
  }

  // Types into the control that has the focus, key by key.
  static void Type(const QString& text) {
    for (const QChar ch : text) {
      QWidget* w = QApplication::focusWidget();
      ASSERT_NE(w, nullptr);
      QTest::keyClicks(w, QString(ch));
    }
  }

  static void PressEnter() {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  // Clicks a cell, types, presses Enter.
  static void EnterInCell(QTableWidget* grid, int row, int col, const QString& text) {
    ClickCell(grid, row, col);
    Type(text);
    PressEnter();
  }

  static QString Cell(QTableWidget* grid, int row, int col) { return grid->item(row, col)->text(); }

  QTemporaryDir folder;

 private:
  QLocale savedLocale_;
};

}  // namespace curvetest
