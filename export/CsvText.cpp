/*
 * Quotes text for the CSV files and splits CSV text back into records. A Scanner walks one string
 * by position and keeps a line number. importItems separates items by commas and by blanks, while
 * ParseSpreadsheetCsv separates fields by commas only. Each parser reads a record, consumes one
 * line break and repeats, so an empty text gives no records.
 */
#include "export/CsvText.h"

#include "export/CsvError.h"

namespace qpn {

namespace {

const QChar Quote = QLatin1Char('"');
const QChar Comma = QLatin1Char(',');

bool isBlank(QChar c)
{
    // Codes up to 32 include tab, CR and LF, so line breaks count as blank here; callers that must
    // stop at a break also test isLineBreak.
    return c.unicode() <= 32;
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

QString doubled(const QString &text)
{
    QString out = text;
    return out.replace(Quote, QStringLiteral("\"\""));
}

// Walks one text with a line counter; a line break is CR LF, LF or CR.
class Scanner
{
public:
    explicit Scanner(const QString &text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    bool atRecordEnd() const { return atEnd() || isLineBreak(peek()); }
    int line() const { return m_line; }

    QChar take()
    {
        const QChar c = m_text.at(m_pos++);
        if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && peek() != QLatin1Char('\n')))
            ++m_line;
        return c;
    }
    void skipLineBreak()
    {
        // At most one break is consumed, so "\n\n" leaves the second LF to start an empty record.
        if (peek() == QLatin1Char('\r'))
            take();
        if (peek() == QLatin1Char('\n'))
            take();
    }
    void skipBlanksInLine()
    {
        while (!atEnd() && isBlank(peek()) && !isLineBreak(peek()))
            take();
    }
    // Reads a quoted item from its opening quote; an unclosed quote runs to
    // the end and leaves closed false.
    QString quoted(bool *closed = nullptr)
    {
        take();
        QString item;
        while (!atEnd()) {
            const QChar c = take();
            if (c != Quote) {
                item += c;
            } else if (peek() == Quote) {
                item += take();
            } else {
                if (closed)
                    *closed = true;
                return item;
            }
        }
        if (closed)
            *closed = false;
        return item;
    }

private:
    // Only a reference is held, so the text must outlive the Scanner, as the parameters of both
    // parsers do.
    const QString &m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
};

// The items of one import record, from its first character to its line end.
QStringList importItems(Scanner &in)
{
    QStringList items;
    in.skipBlanksInLine();
    while (!in.atRecordEnd()) {
        if (in.peek() == Quote) {
            // A quote left open would swallow every line after it.
            const int opened = in.line();
            bool closed = false;
            items << in.quoted(&closed);
            // Text straight after the closing quote means the quote closed
            // somewhere it was not meant to, likely lines later.
            if (closed && !in.atRecordEnd() && !isBlank(in.peek()) && in.peek() != Comma)
                closed = false;
            if (!closed)
                throw CsvError(QStringLiteral("ＣＳＶファイルの%1行目で始まる項目の引用符（\"）が閉じられていません。")
                                   .arg(opened));
        } else {
            QString item;
            // isBlank also stops the item at CR and LF, which ends it at the record end.
            while (!in.atEnd() && !isBlank(in.peek()) && in.peek() != Comma)
                item += in.take();
            items << item;
        }
        in.skipBlanksInLine();
        if (in.peek() == Comma) {
            in.take();
            // A comma that ends the record adds an empty last item, so "1,2," gives three items.
            if (in.atRecordEnd())
                items << QString();
            in.skipBlanksInLine();
        }
    }
    return items;
}

} // namespace

QString CsvTrim(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // An all-blank text ends with begin equal to end and gives an empty string; "  ab\t" gives ab.
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString QuoteGridItem(const QString &shownText)
{
    return Quote + doubled(CsvTrim(shownText)) + Quote;
}

QString QuoteGridTitle(const QString &caption)
{
    return Quote + CsvTrim(caption) + Quote;
}

QString QuoteItem(const QString &text)
{
    return Quote + doubled(text) + Quote;
}

QList<CsvRecord> ParseImportText(const QString &text)
{
    QList<CsvRecord> records;
    Scanner in(text);
    while (!in.atEnd()) {
        CsvRecord record;
        record.line = in.line();
        record.items = importItems(in);
        in.skipLineBreak();
        records << record;
    }
    return records;
}

QString CleanImportItem(const QString &item)
{
    QString out = item;
    // Every comma is removed wherever it stands, so "1,2,3" becomes 123.
    return out.remove(Comma);
}

QList<QStringList> ParseSpreadsheetCsv(const QString &text)
{
    QList<QStringList> records;
    Scanner in(text);
    while (!in.atEnd()) {
        QStringList fields;
        while (true) {
            QString field;
            if (in.peek() == Quote) {
                field = in.quoted();
                // Text after the closing quote up to the next comma is appended as it stands:
                // "ab"cd reads as abcd.
                while (!in.atRecordEnd() && in.peek() != Comma)
                    field += in.take();
            } else {
                while (!in.atRecordEnd() && in.peek() != Comma)
                    field += in.take();
            }
            fields << field;
            // A trailing comma loops once more and adds an empty field; a blank line gives one
            // empty field, unlike ParseImportText.
            if (in.peek() != Comma)
                break;
            in.take();
        }
        in.skipLineBreak();
        records << fields;
    }
    return records;
}

} // namespace qpn
