#pragma once
// Shared by the settings dialog tests: the whole program with its doubles,
// the dialogs opened from the main window's buttons, and the user's picks
// played through Qt's own mouse and key delivery.
#include <QAbstractItemView>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "common/paramimage.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "support/program_fixture.h"

class SettingsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Formstart->LoadMessages(0);
    Form1->Language = 0;
    Formstart->Panel8->hide();
    Formstart->Modified = 0;
  }

  static void SetType(const char* code) { kavex::Link().SetConverterType(QString::fromLatin1(code)); }

  // Presses a speed button of the main window; `user` plays the user while
  // the dialog is up. Returns false when no dialog came up.
  bool OpenWith(QWidget* button, const std::function<void(kavex::KavexForm*)>& user) {
    const auto before = modals.size();
    onModal = [&](kavex::KavexForm* f) {
      if (user) user(f);
    };
    QTest::mouseClick(button, Qt::LeftButton);
    onModal = nullptr;
    return modals.size() > before;
  }

  // The same for a dialog of a known class, checked to be the one that came up.
  template <class Form>
  bool OpenDialog(QWidget* button, Form* form, const std::function<void(Form*)>& user) {
    return OpenWith(button, [&](kavex::KavexForm* f) {
      ASSERT_EQ(f, form);
      if (user) user(form);
    });
  }

  // Opens the list with the mouse and picks item `index` in its popup with
  // the keys, as a user does.
  static void Pick(QComboBox* list, int index) {
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(view->isVisible()) << list->objectName().toStdString();
    int at = view->currentIndex().row();
    while (at < index) {
      QTest::keyClick(view, Qt::Key_Down);
      ++at;
    }
    while (at > index) {
      QTest::keyClick(view, Qt::Key_Up);
      --at;
    }
    QTest::keyClick(view, Qt::Key_Return);
  }

  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

  // A general area with every byte set; block sums made.
  static TParameterImage FilledImage() {
    TParameterImage image{};
    kavex::SetImageMagic(image);
    for (int b = 256; b <= 306; ++b) {
      auto block = kavex::ImageBlock(image, b);
      for (int i = 0; i < 32; ++i) block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b + 7 * i);
    }
    kavex::MakeGeneralBlockSums(image);
    return image;
  }

  static bool BlocksEqual(const TParameterImage& a, const TParameterImage& b, int first, int last) {
    for (int blk = first; blk <= last; ++blk)
      if (std::memcmp(kavex::ImageBlock(a, blk).data(), kavex::ImageBlock(b, blk).data(), 32) != 0) return false;
    return true;
  }
  // Nothing of the image but the given blocks differs from `before`.
  static bool OnlyBlocksChanged(const TParameterImage& before, std::initializer_list<int> blocks) {
    TParameterImage expected = before;
    for (int b : blocks) {
      auto to = kavex::ImageBlock(expected, b);
      auto from = kavex::ImageBlock(ParamImage, b);
      std::copy(from.begin(), from.end(), to.begin());
    }
    return std::memcmp(&expected, &ParamImage, sizeof expected) == 0;
  }

  bool NoticeShown() const { return !Formstart->Panel8->isHidden() && Formstart->Modified == 1; }
};
