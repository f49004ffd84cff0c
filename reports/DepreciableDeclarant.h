#pragma once

#include "lib/DateValue.h"

#include <QString>
#include <QStringList>

namespace qpn::report {
class ReportTable;
}

namespace qpn {

// The declarant of the depreciable-asset return, as the 総括表 prints it: the
// particulars the header row keeps beside the corporation's postal code,
// address and telephone. Entered as text, checked and stored as the columns
// of HeadM.
struct DepreciableDeclarant
{
    QString representative;   // 代表者
    QString corporateNumber;  // 法人番号: 13 digits, or empty
    QString business;         // 事業種目
    DateTime businessStart = 0; // 事業開始年月: the first of the month, 0 when none
    QString contact;          // 担当者
    QString contactPhone;     // 担当者電話
    // Kept by 初期設定 in the header row; read only here.
    QString postalCode;       // yuubin
    QString address;          // jyuusyo
    QString phone;            // denwa

    // The HeadM columns in the order above.
    static const QStringList &Columns();

    // The texts as typed, in the order of Columns(), checked and normalised
    // (half-width digits, trimmed); throws a refusal naming the item.
    static DepreciableDeclarant fromTexts(const QStringList &texts);
    // The texts as the entry form shows them (事業開始年月 as "yyyy/mm").
    QStringList texts() const;
    // The texts as the header row's columns take them (dates "yyyy/mm/dd").
    QStringList columnTexts() const;

    // The 13-digit corporate number with its check digit (the first digit,
    // from the other twelve); empty when valid.
    static QString corporateNumberProblem(const QString &digits);
    // 事業開始年月 as printed: "2001年04月", or in the era ("平成13年04月").
    QString businessStartText(bool era) const;

    // The report variables of the 総括表, named after the header's columns.
    void applyTo(report::ReportTable &table, bool era) const;

    // Reads the header row of the database (a handle name or a folder).
    static DepreciableDeclarant read(const QString &baseDatabase);
};

} // namespace qpn
