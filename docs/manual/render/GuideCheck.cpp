/*
 * Checks each chapter of the user guide against the program itself. A 「」 quote must match text in
 * the program's string literals. A qpn command line must use only commands and options found in
 * the help text. A picture must be one listed in the pictures list. Literals come from a small
 * scanner over the C++ source text that skips comments and character literals, joins adjacent
 * literals and turns placeholders into "…". The constructor builds the search structures and the
 * command list once. Help texts are fetched through the supplied callback and cached. check runs
 * the three checks on one chapter and orders the problems by line.
 */
#include "docs/manual/render/GuideCheck.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace qpn {

namespace {

// Put before and after every literal in m_joined, so a quote found there cannot run from the end
// of one literal into the start of the next.
const QChar Separator(0x1);
// Stands for a filled-in or left-out part, both in literals (from %1 … %9) and in the guide's
// quotes.
const QString Ellipsis = QStringLiteral("…");

// Line breaks of a message are its own; the guide writes it on one line.
QString flattened(QString text)
{
    // Both kinds of break are dropped without a replacement, so a message "a\nb" compares as "ab",
    // the two lines run together.
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

int lineAt(const QString &text, qsizetype position)
{
    return int(text.left(position).count(QLatin1Char('\n'))) + 1;
}

// Reads one literal's body from after its opening quote; returns the index
// after the closing quote.
qsizetype readLiteral(const QString &source, qsizetype i, QString &body)
{
    // Stops at the unescaped closing quote or at the end of the text.
    while (i < source.size() && source.at(i) != QLatin1Char('"')) {
        if (source.at(i) == QLatin1Char('\\') && i + 1 < source.size()) {
            const QChar escaped = source.at(i + 1);
            if (escaped == QLatin1Char('n') || escaped == QLatin1Char('r'))
                body += QLatin1Char('\n');
            else if (escaped == QLatin1Char('t'))
                body += QLatin1Char('\t');
            else
                body += escaped;
            i += 2;
            continue;
        }
        // A raw newline cannot be inside a C++ string literal, so the scan stops there.
        if (source.at(i) == QLatin1Char('\n'))
            break; // not a literal after all
        body += source.at(i++);
    }
    // One past the stopping character: past the closing quote normally, or past the end of the
    // text, which ends the callers' loops.
    return i + 1;
}

// Index of the first non-space character at or after i, or the text's size when only spaces
// remain.
qsizetype skipSpace(const QString &source, qsizetype i)
{
    while (i < source.size() && source.at(i).isSpace())
        ++i;
    return i;
}

} // namespace

// Walks the text one character at a time. Comments are jumped over so that quotes inside them are
// not taken as literals.
QStringList GuideCheck::Literals(const QString &source)
{
    static const QRegularExpression placeholder(QStringLiteral("%L?[1-9]"));
    QStringList literals;
    qsizetype i = 0;
    while (i < source.size()) {
        const QChar c = source.at(i);
        if (c == QLatin1Char('/') && source.mid(i, 2) == QLatin1String("//")) {
            // A line comment continues at its newline. Without one, the rest of the text is
            // comment and the scan ends.
            i = source.indexOf(QLatin1Char('\n'), i);
            if (i < 0)
                break;
        } else if (c == QLatin1Char('/') && source.mid(i, 2) == QLatin1String("/*")) {
            i = source.indexOf(QLatin1String("*/"), i + 2);
            if (i < 0)
                break;
            i += 2;
        } else if (c == QLatin1Char('\'')) {
            // A character literal, such as '"', is no string.
            i += source.mid(i, 4).startsWith(QLatin1String("'\\")) ? 4 : 3;
        } else if (c == QLatin1Char('"')) {
            QString body;
            // The loop that follows appends to the same body each time the next non-space
            // character after a literal is another opening quote.
            i = readLiteral(source, i + 1, body);
            // "abc" "def" is one literal.
            for (qsizetype next = skipSpace(source, i); next < source.size() && source.at(next) == QLatin1Char('"');
                 next = skipSpace(source, i))
                i = readLiteral(source, next + 1, body);
            // %1 or %L2 becomes the ellipsis, so "%1 を読めません。" is kept as "… を読めません。", the form the
            // guide quotes.
            body.replace(placeholder, Ellipsis);
            literals << flattened(body);
        } else {
            // Any other character, including code, is passed over.
            ++i;
        }
    }
    return literals;
}

// Searches each folder and its subfolders for .cpp and .h files, decoded as UTF-8. A file that
// cannot be opened adds nothing and is not reported.
QStringList GuideCheck::SourceLiterals(const QStringList &folders)
{
    QStringList literals;
    for (const QString &folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                literals << Literals(QString::fromUtf8(file.readAll()));
        }
    }
    return literals;
}

// One name per line: the text before the first tab, trimmed. For "main.png<TAB>the main window"
// this gives main.png. Blank lines and lines starting with # add nothing.
QStringList GuideCheck::PictureNames(const QString &picturesList)
{
    QStringList names;
    for (const QString &line : picturesList.split(QLatin1Char('\n'))) {
        const QString name = line.section(QLatin1Char('\t'), 0, 0).trimmed();
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#')))
            names << name;
    }
    return names;
}

GuideCheck::GuideCheck(QStringList literals, QStringList pictures, HelpOf help)
    : m_literals(std::move(literals)), m_pictures(std::move(pictures)), m_help(std::move(help))
{
    // One string to search instead of every literal in turn.
    m_joined = Separator + m_literals.join(Separator) + Separator;
    for (const QString &literal : m_literals) {
        // Only literals with a placeholder get a pattern. A shorter one, such as "…" alone, would
        // become a pattern that matches almost any quote.
        if (!literal.contains(Ellipsis) || literal.size() < 4)
            continue;
        // The pieces between the ellipses are escaped and joined with .+, and the whole quote must
        // match. "… を読めません。" then matches the quote "data.db を読めません。".
        QStringList parts = literal.split(Ellipsis);
        for (QString &part : parts)
            part = QRegularExpression::escape(part);
        m_filled.push_back(QRegularExpression(QRegularExpression::anchoredPattern(parts.join(QStringLiteral(".+")))));
    }
    // The commands are the first word of each entry under "commands:".
    bool listed = false;
    // Reads the top-level help. From the line "commands:" on, each line indented by exactly two
    // spaces gives its first word, so "  export  writes …" gives export. Lines indented by three
    // or more spaces are passed over.
    for (const QString &line : helpOf(QString()).split(QLatin1Char('\n'))) {
        if (line.trimmed() == QLatin1String("commands:"))
            listed = true;
        else if (listed && line.startsWith(QLatin1String("  ")) && !line.startsWith(QLatin1String("   ")))
            m_commands << line.trimmed().section(QLatin1Char(' '), 0, 0);
    }
}

// Calls the callback once per command and keeps the text. The empty command is the key for qpn
// --help itself.
const QString &GuideCheck::helpOf(const QString &command) const
{
    auto found = m_helpCache.find(command);
    if (found == m_helpCache.end())
        found = m_helpCache.insert(command, m_help(command));
    return *found;
}

bool GuideCheck::isProgramText(const QString &quote) const
{
    // The quote is part of a single literal, exactly as written.
    if (m_joined.contains(quote))
        return true;
    // A message the program fills in, quoted as the user sees it.
    for (const QRegularExpression &filled : m_filled)
        if (filled.match(quote).hasMatch())
            return true;
    // "…" stands for what the guide leaves out: the parts in order in one literal.
    if (!quote.contains(Ellipsis))
        return false;
    // Each non-empty part must occur in one literal, in order and without overlap. For the quote
    // "減価償却…計算", the literal "減価償却の一括更新計算" passes: the first part is found at 0, and 計算 is found
    // after it.
    QStringList parts = quote.split(Ellipsis, Qt::SkipEmptyParts);
    for (const QString &literal : m_literals) {
        qsizetype from = 0;
        bool all = true;
        for (const QString &part : parts) {
            from = literal.indexOf(part, from);
            if (from < 0) {
                all = false;
                break;
            }
            // The next part is searched only after the end of this one.
            from += part.size();
        }
        if (all)
            return true;
    }
    return false;
}

void GuideCheck::checkQuotes(const ManualChapter &chapter, QList<Problem> &problems) const
{
    // The outermost 「」 is the quote; one inside it is part of the message.
    const QString &text = chapter.markdown;
    // Nesting depth of 「; the position of an opening is kept only when it opens at depth 0.
    int depth = 0;
    qsizetype opened = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QChar(0x300C)) {
            if (depth++ == 0)
                opened = i;
        } else if (text.at(i) == QChar(0x300D) && depth > 0 && --depth == 0) {
            // The text between the outer marks, nested 「」 included, with line breaks removed so a
            // quote wrapped over lines of the guide compares as one line.
            const QString quote = flattened(text.mid(opened + 1, i - opened - 1));
            if (!isProgramText(quote))
                problems.push_back({chapter.file, lineAt(text, opened),
                                    QStringLiteral("「%1」 is not a caption or message of the program").arg(quote)});
        }
    }
    // Reported at the line of the last outermost 「 that was opened.
    if (depth > 0)
        problems.push_back({chapter.file, lineAt(text, opened), QStringLiteral("「 is never closed")});
}

void GuideCheck::checkCommandLine(const QString &text, const QString &file, int line, QList<Problem> &problems) const
{
    // qpn followed by white space, at the start or after a space, slash, backtick or parenthesis,
    // so "./qpn export" and "`qpn export" match and "myqpn x" does not.
    static const QRegularExpression invocation(QStringLiteral("(?:^|[\\s/`(])qpn(?=\\s)"));
    // The command's words end at a pipe, ;, &&, ||, a redirection or a shell comment.
    static const QRegularExpression separator(QStringLiteral("\\s(?:\\||;|&&|\\|\\||>|2>|#)\\s|\\s#|[;|]$"));
    auto match = invocation.globalMatch(text);
    while (match.hasNext()) {
        const auto found = match.next();
        QString rest = text.mid(found.capturedEnd());
        const auto end = separator.match(rest);
        if (end.hasMatch())
            rest = rest.left(end.capturedStart());
        QString command;
        const QStringList words = rest.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (qsizetype w = 0; w < words.size(); ++w) {
            QString word = words.at(w);
            // Brackets and backticks are stripped, so "[--all]" is checked as --all. The part
            // before = is the option, so --base=dir gives --base.
            word.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('`'));
            const QString option = word.section(QLatin1Char('='), 0, 0);
            // Words before the command are options of qpn itself.
            if (command.isEmpty()) {
                // --base takes the next word as its folder, so that word is skipped.
                if (option == QLatin1String("--base")) {
                    ++w; // its folder
                    continue;
                }
                // Checked by a plain search in the top-level help.
                if (option.startsWith(QLatin1Char('-'))) {
                    if (!helpOf(QString()).contains(option))
                        problems.push_back({file, line, QStringLiteral("qpn %1 is not in qpn --help").arg(option)});
                    continue;
                }
                static const QRegularExpression placeholder(QStringLiteral("^[A-Z_.]+$"));
                // A word in capitals such as COMMAND or FILE names no command, so the rest of the
                // line is not checked.
                if (placeholder.match(word).hasMatch() || word.isEmpty())
                    return; // qpn COMMAND …: no command named
                command = word;
                // An unknown command is reported once, and its options are not checked.
                if (!m_commands.contains(command)) {
                    problems.push_back({file, line, QStringLiteral("qpn %1 is not a command of qpn --help").arg(command)});
                    return;
                }
                continue;
            }
            static const QRegularExpression optionName(QStringLiteral("^--?[A-Za-z][A-Za-z0-9-]*$"));
            // After the command, only words shaped like an option are checked. Values and --base
            // are passed over.
            if (!optionName.match(option).hasMatch() || option == QLatin1String("--base"))
                continue;
            static const QRegularExpression wordEnd(QStringLiteral("[^A-Za-z0-9-]"));
            // The option may be in the command's own help or in the top-level help. A match counts
            // only when it is followed by the end of the help or by a character other than a
            // letter, digit or hyphen, so --out is not found in --output.
            const QString help = helpOf(command) + helpOf(QString());
            bool named = false;
            for (qsizetype at = help.indexOf(option); at >= 0 && !named; at = help.indexOf(option, at + 1))
                named = at + option.size() >= help.size() || wordEnd.match(help.mid(at + option.size(), 1)).hasMatch();
            if (!named)
                problems.push_back(
                    {file, line, QStringLiteral("qpn %1 %2 is not in qpn %1 --help").arg(command, option)});
        }
    }
}

void GuideCheck::checkCommands(const ManualChapter &chapter, QList<Problem> &problems) const
{
    static const QRegularExpression span(QStringLiteral("`([^`\\n]+)`"));
    // Line numbers are 1-based, from the line's index in the split.
    const QStringList lines = chapter.markdown.split(QLatin1Char('\n'));
    bool fenced = false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString &line = lines.at(n);
        // A line starting with ``` (after trimming) opens or closes a code block and is not
        // checked itself.
        if (line.trimmed().startsWith(QLatin1String("```"))) {
            fenced = !fenced;
            continue;
        }
        // Inside a block, every line is checked for qpn invocations.
        if (fenced) {
            checkCommandLine(line, chapter.file, int(n) + 1, problems);
            continue;
        }
        // Outside a block, only the inside of each inline `…` span on one line is checked.
        auto spans = span.globalMatch(line);
        while (spans.hasNext())
            checkCommandLine(spans.next().captured(1), chapter.file, int(n) + 1, problems);
    }
}

void GuideCheck::checkPictures(const ManualChapter &chapter, QList<Problem> &problems) const
{
    // The path of a Markdown image, up to its closing parenthesis or a space.
    static const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\(([^)\\s]+)"));
    auto found = picture.globalMatch(chapter.markdown);
    while (found.hasNext()) {
        const auto match = found.next();
        const QString path = match.captured(1);
        const QString name = path.section(QLatin1Char('/'), -1);
        // The path must start with "pictures/", and its last segment must be a listed name.
        // ![x](pictures/main.png) passes if main.png is listed; ![x](img/main.png) is reported.
        if (!path.startsWith(QLatin1String("pictures/")) || !m_pictures.contains(name))
            problems.push_back({chapter.file, lineAt(chapter.markdown, match.capturedStart()),
                                QStringLiteral("picture %1 is not in docs/manual/pictures.txt").arg(path)});
    }
}

QList<GuideCheck::Problem> GuideCheck::check(const ManualChapter &chapter) const
{
    QList<Problem> problems;
    checkQuotes(chapter, problems);
    checkCommands(chapter, problems);
    checkPictures(chapter, problems);
    // A stable sort, so problems on the same line keep their order: quotes, then commands, then
    // pictures.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem &a, const Problem &b) { return a.line < b.line; });
    return problems;
}

} // namespace qpn
