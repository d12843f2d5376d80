/*
 * Shows a 14-pixel round lamp as a styled label: SetLit stores the state and rebuilds the style
 * sheet from Color, green when lit and grey otherwise.
 */
#include "platform/lamp.h"

namespace kavex {

TLMDLight::TLMDLight(QWidget* parent) : QLabel(parent) {
  setFixedSize(14, 14);
  SetLit(false);
}

QColor TLMDLight::Color() const { return lit_ ? QColor(0, 255, 0) : QColor(192, 192, 192); }

void TLMDLight::SetLit(bool lit) {
  lit_ = lit;
  setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #606060; border-radius: 7px;")
                    .arg(Color().name()));
}

}  // namespace kavex
