/*
 * Builds the program's exception and turns whatever is being caught into the user's text. The
 * message is also kept as UTF-8 bytes at construction, so what() returns a pointer that lives as
 * long as the exception.
 */
#include "lib/Error.h"

#include <QStringList>

#include <utility>

namespace qpn {

Error::Error(const QString &message, ErrorContext context, Kind kind)
    : m_message(message), m_context(std::move(context)), m_kind(kind), m_bytes(message.toUtf8())
{
}

QString Error::contextText() const
{
    // Only the parts that are set are joined, each as name=value, so an empty context gives an
    // empty line.
    QStringList parts;
    if (!m_context.table.isEmpty())
        parts << QStringLiteral("table=") + m_context.table;
    if (!m_context.file.isEmpty())
        parts << QStringLiteral("file=") + m_context.file;
    if (m_context.line > 0)
        parts << QStringLiteral("line=") + QString::number(m_context.line);
    if (!m_context.column.isEmpty())
        parts << QStringLiteral("column=") + m_context.column;
    if (!m_context.detail.isEmpty())
        parts << QStringLiteral("detail=") + m_context.detail;
    return parts.join(QLatin1Char(' '));
}

QString CurrentErrorMessage()
{
    try {
        throw;
    } catch (const Error &error) {
        return error.message();
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        if (!text.isEmpty())
            return text;
    } catch (...) {
    }
    return QStringLiteral("不明なエラーが発生しました。");
}

} // namespace qpn
