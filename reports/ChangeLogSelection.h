#pragma once

#include "store/ChangeLog.h"

#include <QString>

namespace qpn {

// What the change-log viewer, its printed report and `qpn report change-log`
// select, as typed: a period of local days (both included), a registration
// number, an operation and a user, each empty for "any".
struct ChangeLogSelection
{
    QString from, to; // "yyyy/mm/dd"; a one-digit month or day and "-" for "/" are taken too
    QString asset;
    QString operation;
    QString user;

    // The reader's filter; a text that is no date or number, or a period that
    // ends before it starts, is refused (lib Error, a refusal) naming the field.
    store::ChangeLogFilter filter() const;
    // One line for the printed heading: "期間 2025/04/01 ～ 2025/06/30　登録番号 12 …", or "全件".
    QString description() const;

    // A day as typed, or nothing for an empty text; throws for anything else.
    static std::optional<QDate> day(const QString &text, const QString &field);
};

} // namespace qpn
