/*
 * Sets up a report window around one TQuickRep. The constructor builds the whole layout once in
 * the form's language. It then hooks the before-print callback, so each generation refills every
 * field from the current settings before anything is printed.
 */
#include "settings/report_form.h"

#include "settings/hourstext.h"
#include "settings/report_fill.h"
#include "settings/report_layout.h"

namespace kavex {

TReportForm::TReportForm(const QString& name, int language) : KavexForm(name), language_(language) {
  SetCaption(QStringLiteral("Kavex Settings"));
  QuickRep1 = new TQuickRep(this);
  QuickRep1->setObjectName(QStringLiteral("QuickRep1"));
  report::BuildLayout(*QuickRep1, language);
  // The callback captures this, so each generation fills the report in language_.
  QuickRep1->BeforePrint = [this] { QuickRep1BeforePrint(); };
}

QString TReportForm::fetchwords(std::uint16_t hours, std::uint16_t minutes) {
  return kavex::fetchwords(hours, minutes);
}

void TReportForm::QuickRep1BeforePrint() { report::FillReport(*QuickRep1, language_); }

void TReportForm::Preview() { QuickRep1->Preview(this); }

}  // namespace kavex
