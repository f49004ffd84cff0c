#pragma once

#include <QStringList>

namespace qpn {

class HeaderSettings;

// The declarant form's work on the header row that 初期設定 holds open: the
// declarant's texts as the row has them, and storing typed texts, checked,
// all of them or none (the row is saved when 初期設定 closes, in its one
// transaction).
class DeclarantEntry
{
public:
    explicit DeclarantEntry(HeaderSettings &settings) : m_settings(settings) {}

    // In the order of DepreciableDeclarant::Columns(); 事業開始年月 as "yyyy/mm".
    QStringList texts() const;
    // Throws a refusal (a wrong corporate number, a year and month that is
    // not one) or the engine's message (a text too long for its column);
    // the row then holds what it held before.
    void store(const QStringList &typed);

private:
    HeaderSettings &m_settings;
};

} // namespace qpn
