#include "engine/ChangeLogRecord.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QStringList>
#include <QTimeZone>

#include <pwd.h>
#include <unistd.h>

#include <array>

namespace qpn::engine::changelog {

QString TableName()
{
    return QStringLiteral("Rireki");
}

QString AnchorFileName()
{
    return QStringLiteral("Rireki.anchor");
}

TableSchema LogSchema()
{
    TableSchema schema;
    schema.name = TableName();
    for (const QString &name : Columns())
        schema.columns.append({name, name == QLatin1String("No") ? FieldType::Integer : FieldType::Memo, 0});
    schema.primaryKey = QStringList{QStringLiteral("No")};
    schema.userMajorVersion = 1;
    schema.language = QStringLiteral("ANSI Standard");
    schema.sort = QStringLiteral("Default Order");
    return schema;
}

const QStringList &Columns()
{
    static const QStringList columns{
        QStringLiteral("No"),      QStringLiteral("Nichiji"),   QStringLiteral("Riyousha"), QStringLiteral("Tanmatsu"),
        QStringLiteral("Program"), QStringLiteral("Sousa"),     QStringLiteral("TableName"), QStringLiteral("KeyText"),
        QStringLiteral("Koumoku"), QStringLiteral("Mae"),       QStringLiteral("Ato"),       QStringLiteral("Hash")};
    return columns;
}

namespace {

void appendField(QByteArray &out, const QString &field)
{
    // Most fields hold neither a backslash nor a line feed: no escaped copy.
    if (!field.contains(u'\\') && !field.contains(u'\n')) {
        out += field.toUtf8();
    } else {
        QString escaped = field;
        escaped.replace(u'\\', QStringLiteral("\\\\"));
        escaped.replace(u'\n', QStringLiteral("\\n"));
        out += escaped.toUtf8();
    }
    out += '\n';
}

} // namespace

QByteArray CanonicalForm(const QString &previousHash, const Record &record)
{
    QByteArray out;
    out.reserve(256);
    appendField(out, previousHash);
    appendField(out, QString::number(record.number));
    for (const QString *field : {&record.time, &record.user, &record.computer, &record.program, &record.operation,
                                 &record.table, &record.key, &record.column, &record.before, &record.after})
        appendField(out, *field);
    return out;
}

QString ComputeHash(const QString &previousHash, const Record &record)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(CanonicalForm(previousHash, record), QCryptographicHash::Sha256).toHex());
}

QString TimeText(const QDateTime &utc)
{
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QDateTime ParseTime(const QString &text)
{
    if (text.size() != 24 || !text.endsWith(u'Z'))
        return QDateTime();
    return QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")),
                     QTime::fromString(text.mid(11, 12), QStringLiteral("HH:mm:ss.zzz")), QTimeZone::utc());
}

QString CurrentUser()
{
    static const QString user = [] {
        std::array<char, 4096> buffer{};
        passwd entry{};
        passwd *found = nullptr;
        if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
            return QString::fromLocal8Bit(found->pw_name);
        return QString::number(geteuid()); // an account without a name
    }();
    return user;
}

QString CurrentComputer()
{
    static const QString computer = [] {
        std::array<char, 256> buffer{};
        if (gethostname(buffer.data(), buffer.size() - 1) != 0)
            return QString();
        return QString::fromLocal8Bit(buffer.data());
    }();
    return computer;
}

QString CurrentProgram()
{
    const QString name = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? name : name + u' ' + version;
}

QString RefusedMessage()
{
    return QStringLiteral("変更履歴は変更できません。");
}

QString PasswordMask()
{
    return QStringLiteral("****");
}

QString StartColumn()
{
    return QStringLiteral("開始");
}

QString EndColumn()
{
    return QStringLiteral("終了");
}

QString RowCount(qint64 rows)
{
    return QStringLiteral("%1 行").arg(rows);
}

} // namespace qpn::engine::changelog
