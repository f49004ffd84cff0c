/*
 * Holds the fixed parts of the Rireki log: its table name, schema and column order, the chained
 * hash over each entry, the UTC time text, and the user, host and program stamped on entries. Each
 * hash covers the previous hash, the entry's number and its ten text fields, so changing one entry
 * breaks the match of every hash after it. The texts at the end are the log's fixed wording.
 */
#include "engine/ChangeLogRecord.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimeZone>

#include <nettle/sha2.h>
#include <pwd.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <iterator>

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

// Feeds one field of the canonical form: its bytes, escaped where needed,
// and the line feed that ends it.
void addField(sha256_ctx &sha, QByteArrayView field)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(field.data());
    // Most fields have nothing to escape and are fed in one piece.
    if (!field.contains('\\') && !field.contains('\n')) {
        sha256_update(&sha, size_t(field.size()), bytes);
        sha256_update(&sha, 1, reinterpret_cast<const uint8_t *>("\n"));
        return;
    }
    size_t from = 0;
    // Escaping keeps fields apart: "x\n" then "y" feeds x\n, newline, y, newline, while "x" then
    // "\ny" feeds x, newline, \ny, newline, so the two differ.
    for (size_t i = 0; i < size_t(field.size()); ++i) {
        const char c = field[qsizetype(i)];
        if (c != '\\' && c != '\n')
            continue;
        // Feeds the untouched bytes before the special character, then its two-character escape.
        sha256_update(&sha, i - from, bytes + from);
        sha256_update(&sha, 2, reinterpret_cast<const uint8_t *>(c == '\\' ? "\\\\" : "\\n"));
        from = i + 1;
    }
    // The bytes after the last special character, possibly none.
    sha256_update(&sha, size_t(field.size()) - from, bytes + from);
    sha256_update(&sha, 1, reinterpret_cast<const uint8_t *>("\n"));
}

} // namespace

QByteArray ComputeHashUtf8(QByteArrayView previousHash, qint64 number, const Utf8Fields &fields)
{
    // nettle's SHA-256 uses the processor's SHA instructions where it has them.
    sha256_ctx sha;
    sha256_init(&sha);
    addField(sha, previousHash);
    // Twenty-four characters hold any 64-bit number in decimal with its sign, so the conversion
    // cannot fail and its error is ignored; 42 feeds "42" and a line feed.
    char digits[24];
    const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), number);
    Q_UNUSED(error);
    addField(sha, QByteArrayView(digits, end - digits));
    for (const QByteArrayView field : fields)
        addField(sha, field);
    std::array<uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&sha, digest.size(), digest.data());
    static constexpr char hex[] = "0123456789abcdef";
    // Two hex digits per byte, high half first: 32 digest bytes give 64 characters.
    QByteArray out(2 * qsizetype(digest.size()), Qt::Uninitialized);
    char *to = out.data();
    for (const uint8_t byte : digest) {
        *to++ = hex[byte >> 4];
        *to++ = hex[byte & 0xF];
    }
    return out;
}

QString ComputeHash(const QString &previousHash, const Record &record)
{
    const QByteArray previous = previousHash.toUtf8();
    // The byte arrays keep the views in fields alive; the order must follow Utf8Fields, time first
    // and after last.
    std::array<QByteArray, 10> utf8;
    Utf8Fields fields;
    size_t i = 0;
    for (const QString *field : {&record.time, &record.user, &record.computer, &record.program, &record.operation,
                                 &record.table, &record.key, &record.column, &record.before, &record.after}) {
        utf8[i] = field->toUtf8();
        fields[i] = utf8[i];
        ++i;
    }
    // The hex digits are ASCII, so Latin-1 turns them into text exactly.
    return QString::fromLatin1(ComputeHashUtf8(previous, record.number, fields));
}

QString TimeText(const QDateTime &utc)
{
    // Converting to UTC first makes a local time write the same instant; the text is always 24
    // characters ending in Z.
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QDateTime ParseTime(const QString &text)
{
    // Only length and the final Z are checked here; the date is characters 0 to 9, the T at 10 is
    // skipped, the time is 11 to 22, and a bad part gives an invalid QDateTime.
    if (text.size() != 24 || !text.endsWith(u'Z'))
        return QDateTime();
    return QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")),
                     QTime::fromString(text.mid(11, 12), QStringLiteral("HH:mm:ss.zzz")), QTimeZone::utc());
}

QString CurrentUser()
{
    // Looked up once per process and kept.
    static const QString user = [] {
        std::array<char, 4096> buffer{};
        passwd entry{};
        passwd *found = nullptr;
        // A failed lookup, including one whose entry needs more room than the buffer, falls back
        // to the numeric user id.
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
        // One byte is held back from a zeroed buffer so a cut-off name still ends in a NUL; a
        // failure leaves the name empty for the whole process.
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
    // An empty version gives the name alone.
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
