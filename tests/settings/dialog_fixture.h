#pragma once
// The whole program with the settings dialogs opened the way the user opens
// them: through the main window's buttons and menu, modally, with a hook that
// plays the user while the dialog is open.
#include <QAbstractButton>
#include <QAction>
#include <QTest>

#include <cstring>
#include <functional>

#include "common/paramimage.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "settings_fixture.h"

namespace ui {
// Types `text` into an edit as the user would: select all, then the keys.
inline void Type(QWidget* edit, const QString& text) {
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
  else QTest::keyClicks(edit, text);
}
inline void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
}  // namespace ui

class SettingsDialogTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ParamImage = TParameterImage{};
    DataPresent = 1;
    messages.clear();
  }

  // Clicks a button of the main window; while the dialog it opens is shown,
  // `user` plays the user. Returns whether the dialog was still open when the
  // user was done (it is closed afterwards in any case, as by its close box).
  bool OpenBy(QAbstractButton* button, kavex::KavexForm* dialog, const std::function<void()>& user) {
    return Open([button] { QTest::mouseClick(button, Qt::LeftButton); }, dialog, user);
  }
  bool OpenBy(QAction* action, kavex::KavexForm* dialog, const std::function<void()>& user) {
    return Open([action] { action->trigger(); }, dialog, user);
  }

  static void Type(QWidget* edit, const QString& text) { ui::Type(edit, text); }

  template <class W>
  static W* Child(kavex::KavexForm* form, const QString& name) {
    W* w = form->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }

  // Whether the main window's not-yet-written notice showed when the user
  // was done with the dialog (before the main window's refresh that follows
  // some dialogs).
  bool noticeAtClose = false;

  static bool ImageIs(const TParameterImage& expected) {
    return std::memcmp(&ParamImage, &expected, sizeof expected) == 0;
  }
  // The first byte offset where the image differs from `expected`, or -1.
  static long FirstDifference(const TParameterImage& expected) {
    const auto a = kavex::ImageBytes(ParamImage);
    const auto b = kavex::ImageBytes(expected);
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return static_cast<long>(i);
    return -1;
  }

 private:
  bool Open(const std::function<void()>& trigger, kavex::KavexForm* dialog, const std::function<void()>& user) {
    bool stillOpen = false;
    bool shown = false;
    onModal = [&](kavex::KavexForm* form) {
      if (form != dialog) return;
      shown = true;
      if (user) user();
      stillOpen = dialog->isVisible();
      noticeAtClose = !Formstart->Panel8->isHidden();
    };
    trigger();
    onModal = nullptr;
    EXPECT_TRUE(shown) << dialog->objectName().toStdString() << " was not shown";
    return stillOpen;
  }
};

inline TParameterImage ImageWithMagic() {
  TParameterImage image{};
  kavex::SetImageMagic(image);
  return image;
}

// A fixture whose image starts as the dialog's sample that `Make` builds;
// Sample() builds it again for comparisons.
template <TParameterImage (*Make)()>
class SampleImageTest : public SettingsDialogTest {
 protected:
  void SetUp() override {
    SettingsDialogTest::SetUp();
    ParamImage = Make();
  }
  static TParameterImage Sample() { return Make(); }
};
