/*
 * Implements a page search over the text of every box, and a line-per-box text dump of the whole
 * document for comparison in tests.
 */
#include "platform/report/ReportDocument.h"

namespace qpn::report {

std::vector<int> ReportDocument::findText(const QString &words) const
{
    std::vector<int> found;
    // An empty search finds nothing rather than every page.
    if (words.isEmpty())
        return found;
    for (int index = 0; index < pageCount(); ++index) {
        for (const ReportBox &box : page(index).boxes) {
            // The match ignores case, and the break records each page once, so the result is
            // ascending and has no duplicates.
            if (box.text.contains(words, Qt::CaseInsensitive)) {
                found.push_back(index);
                break;
            }
        }
    }
    return found;
}

QString ReportDocument::dump() const
{
    QString text;
    for (int index = 0; index < pageCount(); ++index) {
        for (const ReportBox &box : page(index).boxes) {
            if (box.text.isEmpty())
                continue;
            // Values are in millimetres with one decimal, and newlines become a literal
            // backslash-n so each box stays on one line. A box at (10,20) sized 50×5 on the first
            // page gives "1 10.0 20.0 50.0 5.0 |text|".
            text += QStringLiteral("%1 %2 %3 %4 %5 |%6|\n")
                        .arg(index + 1)
                        .arg(box.rect.x(), 0, 'f', 1)
                        .arg(box.rect.y(), 0, 'f', 1)
                        .arg(box.rect.width(), 0, 'f', 1)
                        .arg(box.rect.height(), 0, 'f', 1)
                        .arg(QString(box.text).replace(QLatin1Char('\n'), QLatin1String("\\n")));
        }
    }
    return text;
}

} // namespace qpn::report
