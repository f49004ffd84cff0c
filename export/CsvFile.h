#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace qpn {

// CSV files on disk: CP932 bytes, every line ended by CR LF.
class CsvFile
{
public:
    // Replaces the file with the lines; throws CsvError when it cannot be written.
    // `opened` runs once the file is created, before anything is written
    // (a file export is put on the record there).
    static void write(const QString &path, const QStringList &lines, const std::function<void()> &opened = {});
    // Throws the CsvError `write` would when the file cannot be created; leaves
    // the destination as it is.
    static void checkWritable(const QString &path);
    // The whole file as text; throws CsvError when it cannot be read.
    static QString read(const QString &path);
    // A file's bytes as text: CP932, or UTF-8 after a byte-order mark. A
    // UTF-16 file is refused with CsvError.
    static QString decode(const QByteArray &bytes);
    // Throws CsvError naming the line, the column and the character when the
    // value holds a character CP932 has no code for (it would reach the file as "?").
    static void checkEncodable(const QString &value, int line, const QString &column);
};

} // namespace qpn
