/*
 * Binds the shared report form to the object name Printforme and language 1.
 */
#pragma once
// The English settings report.
#include "settings/report_form.h"

class TPrintforme : public kavex::TReportForm {
  Q_OBJECT
 public:
  TPrintforme() : TReportForm(QStringLiteral("Printforme"), 1) {}
};

extern TPrintforme* Printforme;
