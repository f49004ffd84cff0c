#pragma once

#include "reports/forms/ReportContext.h"

class QWidget;

namespace qpn {

// 固定資産集計表: Calc into the work table, then the report over it in the
// preview; returns when the preview is closed.
class TPshisandaicyo4
{
public:
    static void Execute(const ReportContext &context, QWidget *parent = nullptr);
};

} // namespace qpn
