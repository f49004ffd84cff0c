/*
 * Appends generated entries straight into Rireki.DAT, continuing the number and hash chain from
 * the last entry ReadChangeLog finds. The caller fills each record, which is then numbered, hashed
 * against the previous hash and bound into the twelve-column INSERT, all inside one BEGIN/COMMIT
 * under TrustedWrites; the whole log is read back at the end.
 */
#include "tests/store/ChangeLogFixture.h"

#include "engine/DbHandle.h"
#include "engine/DbStatement.h"

#include <QDir>

namespace qpn::test {

std::vector<store::ChangeLogEntry> AppendLogEntries(const QString &dataFolder, int count,
                                                    const std::function<void(int i, engine::changelog::Record &)> &fill)
{
    // On an empty log the chain starts from an empty previous hash and number 0, so the first
    // entry appended is number 1.
    const std::vector<store::ChangeLogEntry> existing = store::ReadChangeLog(dataFolder, {});
    QString previous = existing.empty() ? QString() : existing.back().hash;
    qint64 number = existing.empty() ? 0 : existing.back().number;
    engine::DbHandle db(QDir(dataFolder).filePath(QStringLiteral("Rireki.DAT")));
    engine::TrustedWrites trusted(db);
    db.exec(QStringLiteral("BEGIN"));
    engine::DbStatement insert(db.get(), QStringLiteral("INSERT INTO Rireki VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < count; ++i) {
        engine::changelog::Record r;
        fill(i, r);
        r.number = ++number;
        r.hash = engine::changelog::ComputeHash(previous, r);
        previous = r.hash;
        insert.bindInt64(1, r.number);
        int f = 2;
        // Parameter 1 takes the number and parameters 2 to 12 take these eleven texts in column
        // order, ending with the hash.
        for (const QString *field : {&r.time, &r.user, &r.computer, &r.program, &r.operation, &r.table, &r.key,
                                     &r.column, &r.before, &r.after, &r.hash})
            insert.bindText(f++, *field);
        insert.execute();
    }
    db.exec(QStringLiteral("COMMIT"));
    return store::ReadChangeLog(dataFolder, {});
}

} // namespace qpn::test
