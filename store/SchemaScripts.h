#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qpn {

// The creation scripts of the register, in the engine's SQL dialect.
// The header table lives in the base folder, every other table in the data folder.
QString HeadMScript();
QString DataTablesScript();
// The filed years of the depreciable-asset return (an upgrade step makes it).
QString SinkokuScript();

// One column upgrade: when `table` lacks `testColumn`, `statement` adds it
// (and the columns of the same generation). A step whose table does not
// exist yet creates it.
struct UpgradeStep
{
    int number;
    QString table;
    QString testColumn;
    QString statement;
};

// The upgrade steps, oldest first; each sees the columns the earlier ones added.
const QList<UpgradeStep> &UpgradeSteps();
// The same for the header table in the base folder.
const QList<UpgradeStep> &HeaderUpgradeSteps();

} // namespace qpn
