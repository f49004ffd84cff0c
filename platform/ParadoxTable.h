#pragma once

#include "lib/Error.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

namespace qpn {

// A Paradox table failed to open or read; the message names the file (and
// the row) in the user's words.
class ParadoxError : public Error
{
public:
    explicit ParadoxError(const QString &message) : Error(message) {}
};

// Reads a Paradox table (.DB) of the previous version with pxlib, row by row
// in the file's order, the memo texts from its .MB beside it. Values come as
// the engine's field values: text (CP932 in the file) as QString, dates as
// QDate, short and long integers as int, currency and numbers as double,
// logical as bool; an empty field is an invalid QVariant. Every length and
// offset in the files is checked, so a damaged file gives a ParadoxError,
// never a crash.
class ParadoxTable
{
public:
    enum class Type { Text, Date, Integer, Number, Currency, Logical, Memo, Other };
    struct FieldDef
    {
        QString name;
        Type type = Type::Other;
        int length = 0; // bytes in the record
    };

    explicit ParadoxTable(const QString &path);
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable &) = delete;
    ParadoxTable &operator=(const ParadoxTable &) = delete;

    QString fileName() const { return m_fileName; }
    const std::vector<FieldDef> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // without regard to case; -1 when none
    int recordCount() const { return m_recordCount; }
    // The values of row `index` (from 0), one per field.
    QVariantList record(int index) const;

    // The file named `name` in the folder, matched without regard to case;
    // empty when there is none.
    static QString Locate(const QString &folder, const QString &name);

private:
    QVariant memo(const char *data, int length, int row) const;
    [[noreturn]] void fail(int row, const QString &why) const;
    void indexBlocks(const QString &path);
    // The bytes of one record, from the data block that holds it.
    QByteArray recordBytes(int index) const;

    // The data blocks in the order of their chain: where their records start
    // and the index of their first record. Read once, so each record is found
    // without walking the chain again.
    struct Block
    {
        qint64 offset = 0;
        int count = 0;
        int first = 0;
    };
    std::vector<Block> m_blocks;
    std::unique_ptr<QFile> m_file;
    mutable int m_cachedBlock = -1;
    mutable QByteArray m_blockBytes;

    struct Doc;
    std::unique_ptr<Doc> m_doc;
    QString m_fileName;
    QString m_memoPath;
    std::vector<FieldDef> m_fields;
    std::vector<int> m_offsets;
    int m_recordSize = 0;
    int m_recordCount = 0;
};

} // namespace qpn
