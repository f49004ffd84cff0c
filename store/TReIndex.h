#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qpn {

// The repair of the tables that carry the register's bulk data, after the
// change log's own repair (store/ChangeLogRepair): each table is
// checked and its indexes rebuilt (a damaged file is replaced by one holding
// every readable row, the damaged one kept beside it), then rewritten in key
// order with the old file kept as a backup; last, daicyoB's primary key is
// rebuilt. The tables must be closed everywhere. One table's failure does not
// stop the others; every failure is collected and named in the closing message.
class TReIndex
{
public:
    struct Failure
    {
        QString table;  // "kamoku.DAT"
        QString step;   // "修復", "最適化", "主インデックスの作成"
        QString reason; // the engine's message
    };

    explicit TReIndex(QString dataFolder);

    // The tables repaired, in order, as the engine is given them.
    static const QStringList &Tables();
    // The question of the main menu's button before a repair.
    static QString Warning();
    // "データ修復及びインデックスの再構築が終わりました。", followed by the tables
    // that could not be repaired or optimised and the reason for each.
    static QString ClosingMessage(const QList<Failure> &failures);

    // Runs every step; returns what failed (empty when everything succeeded).
    // The caller shows ClosingMessage of it.
    QList<Failure> Repair() const;

private:
    QString m_dataFolder;
};

} // namespace qpn
