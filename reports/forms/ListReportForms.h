#pragma once

#include "reports/forms/ReportContext.h"

class QWidget;

namespace qpn {

// The two lists the main menu prints without a selection form: each is laid
// out and shown in the preview; the call returns when the preview is closed.
class ListReportForms
{
public:
    // 廃棄資産一覧表: the period in whatever formats the dates carry.
    static void TPshisandaicyo5(const ReportContext &context, QWidget *parent = nullptr);
    // 什器備品（消耗物品）台帳: the period in the mode-0 captions.
    static void TPshisandaicyo2C(const ReportContext &context, QWidget *parent = nullptr);
};

} // namespace qpn
