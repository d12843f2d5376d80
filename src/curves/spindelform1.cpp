/*
 * Shows the 16 curve slots of the image as rows in a three-column form, each row holding a yellow
 * number panel, a text label and a hidden button. A click on a slot's panel, or a left-button
 * release on its label (caught by the event filter), goes to Label1Click with the widget as
 * sender. Label1Click reads the slot from the widget's "Tag" property, makes that slot current
 * both in CurrentCurveNo and in the services, runs the curve editor modally and then calls
 * ShowImage. The ESC button and the Escape key only hide the window.
 */
#include "curves/spindelform1.h"

#include <QMouseEvent>

#include "common/curverecord.h"
#include "curves/sp_1.h"
#include "services/services.h"

TSpindelform* Spindelform = nullptr;

namespace {
// Property name shared by the panels and labels; its presence is how eventFilter tells a slot
// label from other watched objects.
const char* const kTag = "Tag";
}

TSpindelform::TSpindelform() : KavexForm(QStringLiteral("Spindelform")) {
  SetCaption(QStringLiteral("Spindelform"));
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  KeyPreview = true;
  kavex::FormLayout f(this, 3);
  Label17 = f.Add<QLabel>("Label17", QStringLiteral("click to edit"), 3);
  kavex::TPanel** panels[16] = {&Panel01, &Panel02,  &Panel03,  &Panel04,  &Panel05,  &Panel06,  &Panel07,  &Panel08,
                                &Panel09, &Panel010, &Panel011, &Panel012, &Panel013, &Panel014, &Panel015, &Panel016};
  QLabel** labels[16] = {&Label1, &Label2,  &Label3,  &Label4,  &Label5,  &Label6,  &Label7,  &Label8,
                         &Label9, &Label10, &Label11, &Label12, &Label13, &Label14, &Label15, &Label16};
  kavex::TPanel** buttons[16] = {&Passoverbtn1,  &Passoverbtn2,  &Passoverbtn3,  &Passoverbtn4,
                                 &Passoverbtn5,  &Passoverbtn6,  &Passoverbtn7,  &Passoverbtn8,
                                 &Passoverbtn9,  &Passoverbtn10, &Passoverbtn11, &Passoverbtn12,
                                 &Passoverbtn13, &Passoverbtn14, &Passoverbtn15, &Passoverbtn16};
  // n runs from 1 to 16, so index n - 1 fills the pointer arrays, and "Panel0" + n gives the
  // member names, from Panel01 up to Panel016.
  for (int n = 1; n <= 16; ++n) {
    f.NewRow();
    const QByteArray panelName = "Panel0" + QByteArray::number(n);
    const QByteArray labelName = "Label" + QByteArray::number(n);
    const QByteArray buttonName = "Passoverbtn" + QByteArray::number(n);
    auto* panel = f.Add<kavex::TPanel>(panelName.constData(), QString::number(n));
    panel->SetFontColor(Qt::yellow);
    panel->setToolTip(QStringLiteral("Click to edit"));
    // The slot number that Label1Click reads back, so the lambda and the filter need no lookup
    // table.
    panel->setProperty(kTag, n);
    panel->setFixedWidth(32);
    connect(panel, &QPushButton::clicked, this, [this, panel] { Label1Click(panel); });
    auto* label = f.Add<QLabel>(labelName.constData(), QStringLiteral("Nicht belegt"));
    label->setProperty(kTag, n);
    label->setMinimumWidth(240);
    label->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so its mouse releases reach eventFilter instead.
    label->installEventFilter(this);
    auto* button = f.Add<kavex::TPanel>(buttonName.constData());
    button->hide();
    *panels[n - 1] = panel;
    *labels[n - 1] = label;
    *buttons[n - 1] = button;
  }
  f.NewRow();
  Passoverbtn17 = f.Add<kavex::TPanel>("Passoverbtn17", QStringLiteral("ESC"));
  connect(Passoverbtn17, &QPushButton::clicked, this, &TSpindelform::Passoverbtn17Click);
}

bool TSpindelform::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && watched->property(kTag).isValid()) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() == Qt::LeftButton) {
      Label1Click(watched);
      // The release is consumed here, so the label's normal handling never sees it.
      return true;
    }
  }
  return KavexForm::eventFilter(watched, event);
}

void TSpindelform::Label1Click(QObject* sender) {
  // A null sender gives slot 0, and any tag outside 1..16 returns before the current curve
  // changes.
  const int slot = sender ? sender->property(kTag).toInt() : 0;
  if (slot < 1 || slot > 16) return;
  CurrentCurveNo = slot;
  kavex::services::SetCurrentCurve(slot);
  Formkennlinien->ShowModal();
  kavex::services::ShowImage();
}

void TSpindelform::Passoverbtn17Click() { Hide(); }

void TSpindelform::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key == kavex::VK_ESCAPE) {
    // Setting key to 0 consumes the Escape press.
    key = 0;
    Hide();
  }
}
