#include "reports/LocationRefresh.h"

#include "engine/ChangeLogOperation.h"
#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Session.h"
#include "engine/Table.h"

#include <QHash>
#include <QVariant>

#include <memory>

namespace qpn {

namespace {

// The handle whose transaction covers the assets; a folder path gets a
// private handle for the run.
engine::Database &databaseFor(const QString &dataDatabase, std::unique_ptr<engine::Database> &own)
{
    if (engine::Database *found = engine::Database::find(dataDatabase))
        return *found;
    own = std::make_unique<engine::Database>(engine::Session::defaultSession(), QStringLiteral("__locations"),
                                             engine::Database::folderFor(dataDatabase));
    return *own;
}

} // namespace

int LocationRefresh::run(const QString &dataDatabase)
{
    QHash<int, QVariant> locationOf; // department ID -> its location (null stays null)
    {
        engine::Query departments;
        departments.setDatabaseName(dataDatabase);
        departments.setSql(QStringLiteral("SELECT ID, kyoten_ID FROM Bumon"));
        departments.open();
        const engine::Field &id = departments.fieldByName(QStringLiteral("ID"));
        const engine::Field &location = departments.fieldByName(QStringLiteral("kyoten_ID"));
        for (departments.first(); !departments.eof(); departments.next())
            locationOf.insert(id.asInteger(), location.isNull() ? QVariant() : QVariant(location.asInteger()));
        departments.close();
    }

    engine::Table assets;
    assets.setDatabaseName(dataDatabase);
    assets.setTableName(QStringLiteral("daicyoA"));
    assets.open(); // before the transaction: the engine attaches a file only outside one
    engine::Field &department = assets.fieldByName(QStringLiteral("bumon_ID"));
    engine::Field &location = assets.fieldByName(QStringLiteral("kyoten_ID"));

    // A bulk run in the change log: opening entry, one entry per asset moved,
    // closing entry, all in this one transaction.
    engine::ChangeLogOperation logged(QString(), engine::ChangeLogOperation::Kind::Bulk, QStringLiteral("所在地の更新"));
    std::unique_ptr<engine::Database> own;
    engine::Transaction transaction(databaseFor(dataDatabase, own));
    int changed = 0;
    for (assets.first(); !assets.eof(); assets.next()) {
        if (department.isNull())
            continue;
        const auto found = locationOf.constFind(department.asInteger());
        if (found == locationOf.constEnd())
            continue; // no such department: the asset keeps its location
        const QVariant stored = location.isNull() ? QVariant() : QVariant(location.asInteger());
        if (stored == *found)
            continue;
        assets.edit();
        location.setValue(*found);
        assets.post();
        ++changed;
    }
    // Nothing moved: nothing to keep, and the log stays as it is (viewing
    // writes nothing).
    if (changed > 0) {
        logged.close(QStringLiteral("%1 件の資産の所在地を更新しました。").arg(changed));
        transaction.commit();
    }
    assets.close();
    return changed;
}

} // namespace qpn
