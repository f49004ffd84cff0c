#include "export/CsvFile.h"

#include "export/CsvError.h"
#include "lib/Cp932.h"

#include <QFile>
#include <QSaveFile>

namespace qpn {

namespace {

CsvError CannotWrite(const QString &path, const QSaveFile &file)
{
    return CsvError(QStringLiteral("ファイル「%1」に書き込めません。%2").arg(path, file.errorString()));
}

} // namespace

void CsvFile::checkWritable(const QString &path)
{
    // Not committed: the file beside is removed and the destination untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw CannotWrite(path, file);
    file.cancelWriting();
}

void CsvFile::write(const QString &path, const QStringList &lines, const std::function<void()> &opened)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += ToCp932(line);
        bytes += "\r\n";
    }
    // Written beside and renamed over: a failed write never leaves half a file.
    QSaveFile file(path);
    const auto failed = [&] { return CannotWrite(path, file); };
    if (!file.open(QIODevice::WriteOnly))
        throw failed();
    if (opened)
        opened();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw failed();
}

QString CsvFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CsvError(QStringLiteral("ファイル「%1」を読み込めません。%2").arg(path, file.errorString()));
    return decode(file.readAll());
}

QString CsvFile::decode(const QByteArray &bytes)
{
    // What spreadsheet programs save as "CSV UTF-8" starts with the byte-order mark.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // UTF-16 by its byte-order mark, or by the zero bytes of its first line:
    // a header line of CP932 or UTF-8 text never holds one.
    const QByteArray firstLine = bytes.left(bytes.indexOf('\n') < 0 ? 4096 : bytes.indexOf('\n'));
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || firstLine.contains('\0');
    if (utf16)
        throw CsvError(QStringLiteral("このファイルは UTF-16 で保存されています。Shift-JIS（CSV）または UTF-8 で保存し直してください。"));
    return FromCp932(bytes);
}

void CsvFile::checkEncodable(const QString &value, int line, const QString &column)
{
    char32_t bad = 0;
    if (CanEncodeCp932(value, &bad))
        return;
    throw CsvError(QStringLiteral("%1行目の「%2」にＣＳＶファイルへ書けない文字「%3」(U+%4)があるため、出力を中止しました。")
                       .arg(line)
                       .arg(column, QString::fromUcs4(&bad, 1))
                       .arg(QString::number(static_cast<uint>(bad), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
}

} // namespace qpn
