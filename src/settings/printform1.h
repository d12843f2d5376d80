/*
 * Binds the shared report form to the object name Printform and language 0.
 */
#pragma once
// The German settings report.
#include "settings/report_form.h"

class TPrintform : public kavex::TReportForm {
  Q_OBJECT
 public:
  TPrintform() : TReportForm(QStringLiteral("Printform"), 0) {}
};

extern TPrintform* Printform;
