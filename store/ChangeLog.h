#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace qpn::store {

struct ChangeLogEntry
{
    qint64 number = 0;
    QDateTime time; // UTC
    QString user, computer, program, operation, table, key, column, before, after, hash;
};

struct ChangeLogFilter
{
    std::optional<QDate> from, to;
    std::optional<int> asset;
    QString operation, user;
};

struct ChangeLogAnchor
{
    qint64 number = 0;
    QString hash;
};

struct ChangeLogVerification
{
    bool ok = false;
    qint64 count = 0;
    QString lastHash;
    std::optional<qint64> firstMismatch;
    QString message;
};

std::vector<ChangeLogEntry> ReadChangeLog(const QString &dataFolder, const ChangeLogFilter &filter); // oldest first
ChangeLogVerification VerifyChangeLog(const QString &dataFolder, const std::vector<ChangeLogAnchor> &anchors = {});

} // namespace qpn::store
