/*
 * Opens a Paradox .DB table, checks its header and field layout, and walks its chain of data
 * blocks once to index where each record lies. Rows are then read from that index, one cached
 * block at a time, and their field bytes are turned into values. Plain fields go through pxlib;
 * memo texts are read straight from the .MB file found beside the table. Every fault found on the
 * way ends in fail, which throws a ParadoxError naming the file and, when known, the row.
 */
#include "platform/ParadoxTable.h"

#include "lib/Cp932.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// pxlib's header declares no C linkage of its own.
extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <cstring>

namespace qpn {

namespace {

// Paradox counts days from 1 January of year 1; the Julian day number of that
// day is 1 721 425 after pxlib's own conversion.
constexpr qint64 ParadoxDayZero = 1721425;
// Offsets in the .MB file below this are refused, so a memo can never point into the file's first
// block.
constexpr qint64 MemoBlockSize = 4096;
constexpr int MemoPointerSize = 10;

// pxlib reports through a handler; the last message is kept for ours.
void keepMessage(pxdoc_t *, int, const char *message, void *data)
{
    // The data pointer is the Doc's lastError, which PX_new3 receives, so the constructor can show
    // the latest pxlib message when opening fails.
    if (data && message)
        *static_cast<QString *>(data) = QString::fromLocal8Bit(message).trimmed();
}

// Maps pxlib's field codes to the reader's types. Short, long and auto-increment fields all become
// Integer. Any other code becomes Other, whose value stays an invalid QVariant.
ParadoxTable::Type typeOf(char code)
{
    switch (code) {
    case pxfAlpha:
        return ParadoxTable::Type::Text;
    case pxfDate:
        return ParadoxTable::Type::Date;
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
        return ParadoxTable::Type::Integer;
    case pxfNumber:
        return ParadoxTable::Type::Number;
    case pxfCurrency:
        return ParadoxTable::Type::Currency;
    case pxfLogical:
        return ParadoxTable::Type::Logical;
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
        return ParadoxTable::Type::Memo;
    default:
        return ParadoxTable::Type::Other;
    }
}

quint32 littleEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    // The lowest byte comes first, so the bytes 01 02 00 00 give 0x0201 = 513.
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

// Text of a fixed-length field: the bytes up to the first NUL, in CP932.
QVariant text(const char *data, int length)
{
    // A field of 8 bytes holding "AB" and then NULs has 2 bytes used. A field made only of NULs
    // gives an invalid QVariant, the empty field.
    const int used = static_cast<int>(strnlen(data, static_cast<size_t>(length)));
    if (used == 0)
        return {};
    return FromCp932(QByteArrayView(data, used));
}

} // namespace

struct ParadoxTable::Doc
{
    pxdoc_t *doc = nullptr;
    QString lastError;
    ~Doc()
    {
        if (doc) {
            // The pxlib document is closed and deleted together when the Doc goes, including when
            // the constructor throws after creating it.
            PX_close(doc);
            PX_delete(doc);
        }
    }
};

// m_fileName is set in the initialiser list, so every fail in the body can already name the file.
ParadoxTable::ParadoxTable(const QString &path) : m_doc(std::make_unique<Doc>()), m_fileName(QFileInfo(path).fileName())
{
    m_doc->doc = PX_new3(keepMessage, nullptr, nullptr, nullptr, &m_doc->lastError);
    if (!m_doc->doc)
        fail(-1, QStringLiteral("メモリが足りません。"));
    if (!QFileInfo(path).isFile() || PX_open_file(m_doc->doc, QFile::encodeName(path).constData()) < 0)
        fail(-1, m_doc->lastError.isEmpty() ? QStringLiteral("開けません。") : m_doc->lastError);
    const pxhead_t *head = m_doc->doc->px_head;
    if (!head || head->px_numfields <= 0 || head->px_recordsize <= 0 || head->px_numrecords < 0)
        fail(-1, QStringLiteral("ヘッダーが壊れています。"));
    m_recordSize = head->px_recordsize;
    // This is the header's count and is replaced by indexBlocks with the number of records
    // actually found in the block chain.
    m_recordCount = head->px_numrecords;
    int offset = 0;
    for (int i = 0; i < head->px_numfields; ++i) {
        const pxfield_t &field = head->px_fields[i];
        // Fields lie back to back. With lengths 10, 4 and 8 the offsets are 0, 10 and 14, and a
        // field running past the record size is refused.
        if (field.px_flen <= 0 || offset + field.px_flen > m_recordSize)
            fail(-1, QStringLiteral("フィールドの定義が壊れています。"));
        m_fields.push_back({FromCp932(QByteArrayView(field.px_fname, qsizetype(strlen(field.px_fname)))),
                            typeOf(field.px_ftype), field.px_flen});
        m_offsets.push_back(offset);
        offset += field.px_flen;
    }
    // Blocks are indexed only after the field loop has set m_recordSize, which indexBlocks divides
    // by.
    indexBlocks(path);
    // The memo file is read here, never through pxlib, whose reading of it is
    // unreliable on this platform.
    m_memoPath = Locate(QFileInfo(path).absolutePath(), QFileInfo(path).completeBaseName() + QStringLiteral(".MB"));
}

ParadoxTable::~ParadoxTable() = default;

// A data block: the numbers of the next and previous blocks, the offset of
// its last record (negative when it holds none), then the records.
void ParadoxTable::indexBlocks(const QString &path)
{
    const pxhead_t *head = m_doc->doc->px_head;
    // px_maxtablesize counts kilobytes, so a value of 4 gives blocks of 4096 bytes, 6 of them
    // header.
    const qint64 blockSize = qint64(head->px_maxtablesize) * 1024;
    m_file = std::make_unique<QFile>(path);
    if (blockSize <= 6 || head->px_headersize <= 0 || !m_file->open(QIODevice::ReadOnly))
        fail(-1, QStringLiteral("ヘッダーが壊れています。"));
    const qint64 fileSize = m_file->size();
    std::vector<bool> seen(size_t(head->px_fileblocks) + 1, false);
    int total = 0;
    // A table with no records skips the chain entirely (block 0). A next-block number of 0 ends
    // the chain.
    for (unsigned block = head->px_numrecords > 0 ? head->px_firstblock : 0; block != 0;) {
        // Blocks are numbered from 1, and block 1 starts right after the file header.
        const qint64 offset = head->px_headersize + qint64(block - 1) * blockSize;
        // The range check comes before seen[block], so the vector is never indexed past
        // px_fileblocks. A block seen twice means a loop in the chain.
        if (block > head->px_fileblocks || seen[block] || offset + 6 > fileSize || !m_file->seek(offset))
            fail(-1, QStringLiteral("データブロックの連鎖が壊れています。"));
        seen[block] = true;
        const QByteArray header = m_file->read(6);
        if (header.size() != 6)
            fail(-1, QStringLiteral("データブロックを読み込めません。"));
        const auto *b = reinterpret_cast<const unsigned char *>(header.constData());
        const unsigned next = unsigned(b[0]) | unsigned(b[1]) << 8;
        const qint16 lastRecord = qint16(quint16(b[4]) | quint16(b[5]) << 8);
        // The header gives the offset of the last record, not a count. With 50-byte records an
        // offset of 100 means 3 records, and a negative offset means none.
        const int count = lastRecord < 0 ? 0 : lastRecord / m_recordSize + 1;
        if (6 + qint64(count) * m_recordSize > blockSize || offset + 6 + qint64(count) * m_recordSize > fileSize)
            fail(-1, QStringLiteral("データブロックが壊れています。"));
        // Each entry keeps the position of its first record byte and its first row number, which
        // recordBytes searches.
        m_blocks.push_back({offset + 6, count, total});
        total += count;
        block = next;
    }
    m_recordCount = total;
}

QByteArray ParadoxTable::recordBytes(int index) const
{
    // This finds the first block starting after the row; the one before it holds the row. An empty
    // block shares its start with the next one, so it is stepped over. Starts 0, 0, 5 with row 3
    // pick the second block. record has already checked the row's range.
    const auto found = std::upper_bound(m_blocks.begin(), m_blocks.end(), index,
                                        [](int row, const Block &block) { return row < block.first; });
    const int blockIndex = int(found - m_blocks.begin()) - 1;
    const Block &block = m_blocks.at(size_t(blockIndex));
    if (blockIndex != m_cachedBlock) {
        // The cache is marked invalid before reading, so a read that throws never leaves a partly
        // read block taken for the cached one.
        m_cachedBlock = -1;
        if (!m_file->seek(block.offset))
            fail(index, QStringLiteral("読み込めません。"));
        m_blockBytes = m_file->read(qint64(block.count) * m_recordSize);
        if (m_blockBytes.size() != qint64(block.count) * m_recordSize)
            fail(index, QStringLiteral("読み込めません。"));
        m_cachedBlock = blockIndex;
    }
    return m_blockBytes.mid(qsizetype(index - block.first) * m_recordSize, m_recordSize);
}

QString ParadoxTable::Locate(const QString &folder, const QString &name)
{
    // Hidden and system files are listed too. The first name in the listing that matches without
    // regard to case wins.
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(entry);
    }
    return {};
}

int ParadoxTable::fieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void ParadoxTable::fail(int row, const QString &why) const
{
    if (row < 0)
        throw ParadoxError(QStringLiteral("%1: %2").arg(m_fileName, why));
    // The row is counted from 1 in the message, so row 4 is reported as row 5.
    throw ParadoxError(QStringLiteral("%1 の %2 行目: %3").arg(m_fileName).arg(row + 1).arg(why));
}

QVariantList ParadoxTable::record(int index) const
{
    // The index is checked before recordBytes, whose block search relies on it lying within the
    // indexed rows.
    if (index < 0 || index >= m_recordCount)
        fail(index, QStringLiteral("行がありません。"));
    QByteArray buffer = recordBytes(index);
    QVariantList values;
    values.reserve(static_cast<qsizetype>(m_fields.size()));
    pxdoc_t *doc = m_doc->doc;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        char *data = buffer.data() + m_offsets[i];
        const int length = m_fields[i].length;
        QVariant value;
        switch (m_fields[i].type) {
        case Type::Text:
            value = text(data, length);
            break;
        case Type::Date: {
            long days = 0;
            // A day count of 0 or below is left as the empty field.
            if (PX_get_data_long(doc, data, length, &days) > 0 && days > 0)
                value = QDate::fromJulianDay(days + ParadoxDayZero);
            break;
        }
        case Type::Integer: {
            // A 2-byte field is read as short; every other length goes through pxlib's long
            // reader.
            if (length == 2) {
                short number = 0;
                if (PX_get_data_short(doc, data, length, &number) > 0)
                    value = int(number);
            } else {
                long number = 0;
                if (PX_get_data_long(doc, data, length, &number) > 0)
                    value = int(number);
            }
            break;
        }
        case Type::Number:
        case Type::Currency: {
            double number = 0;
            if (PX_get_data_double(doc, data, length, &number) > 0)
                value = number;
            break;
        }
        case Type::Logical: {
            char flag = 0;
            if (PX_get_data_byte(doc, data, length, &flag) > 0)
                value = flag != 0;
            break;
        }
        case Type::Memo:
            value = memo(data, length, index);
            break;
        case Type::Other:
            break;
        }
        values.append(value);
    }
    return values;
}

// A memo field keeps its first length − 10 bytes in the record, then the
// place of the whole text in the .MB file: offset (its low byte the entry in a
// shared block, 0xFF for a block of its own), size, modification number.
QVariant ParadoxTable::memo(const char *data, int length, int row) const
{
    // A memo field of 10 bytes or fewer has no room for both its text and its pointer.
    if (length <= MemoPointerSize)
        fail(row, QStringLiteral("メモ欄の定義が壊れています。"));
    const int inRecord = length - MemoPointerSize;
    const char *pointer = data + inRecord;
    const quint32 offset = littleEndian32(pointer);
    const quint32 size = littleEndian32(pointer + 4);
    // A size of 0 means the text lies wholly in the record, up to its first NUL.
    if (size == 0)
        return text(data, inRecord);
    // A text no longer than the record's part is taken from the record and the .MB file is not
    // opened.
    if (size <= quint32(inRecord))
        return FromCp932(QByteArrayView(data, size));
    if (m_memoPath.isEmpty())
        fail(row, QStringLiteral("メモのファイル（.MB）がありません。"));
    QFile file(m_memoPath);
    if (!file.open(QIODevice::ReadOnly))
        fail(row, QStringLiteral("メモのファイルを開けません。"));
    // The low byte chooses the entry and the rest is the block's position. The offset 0x2003 gives
    // block 0x2000, entry 3.
    const qint64 block = offset & 0xffffff00u;
    const int entry = int(offset & 0xffu);
    if (block < MemoBlockSize || block + MemoBlockSize > file.size() || !file.seek(block))
        fail(row, QStringLiteral("メモの位置が壊れています。"));
    // 12 header bytes plus 5 bytes for each of 64 entries cover the whole entry table of a shared
    // block.
    const QByteArray header = file.read(12 + 5 * 64);
    if (header.size() < 9)
        fail(row, QStringLiteral("メモの位置が壊れています。"));
    qint64 start = 0;
    // A block of its own (type 2) holds its text right after a 9-byte header. In a shared block
    // (type 3) the first byte of the entry gives the start in 16-byte steps: entry 2 reads byte
    // 22, and a value of 0x10 means 256 bytes into the block.
    if (header.at(0) == 2 && entry == 0xff) {
        start = block + 9;
    } else if (header.at(0) == 3 && entry < 64 && header.size() >= 12 + 5 * (entry + 1)) {
        start = block + 16 * qint64(static_cast<unsigned char>(header.at(12 + 5 * entry)));
    } else {
        fail(row, QStringLiteral("メモの位置が壊れています。"));
    }
    if (start <= block || start + size > file.size() || !file.seek(start))
        fail(row, QStringLiteral("メモの長さが壊れています。"));
    const QByteArray bytes = file.read(size);
    if (bytes.size() != qsizetype(size))
        fail(row, QStringLiteral("メモを読み込めません。"));
    // The text ends at its first NUL when one lies within the stated size.
    return FromCp932(QByteArrayView(bytes.constData(), strnlen(bytes.constData(), size_t(size))));
}

} // namespace qpn
