#pragma once

#include "docs/manual/render/ManualBook.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>

namespace qpn {

// What keeps the user guide true to the program: every 「」 quote is a
// caption or message of the program, every `qpn` command and option written
// in it is in that command's --help, and every picture it shows is one the
// program makes (docs/manual/pictures.txt). 『』 quotes are free.
class GuideCheck
{
public:
    struct Problem
    {
        QString file;
        int line = 0;
        QString text;
        QString toString() const { return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(text); }
    };

    // The string literals of C++ source text, escapes read and adjacent
    // literals joined; a placeholder %1 … %9 becomes "…", as the guide
    // writes a part the program fills in.
    static QStringList Literals(const QString &source);
    // The literals of every .cpp and .h under the folders.
    static QStringList SourceLiterals(const QStringList &folders);
    // The picture names of pictures.txt (the first field of each line).
    static QStringList PictureNames(const QString &picturesList);

    // The help text of a qpn command ("" for qpn --help itself).
    using HelpOf = std::function<QString(const QString &command)>;

    GuideCheck(QStringList literals, QStringList pictures, HelpOf help);

    QList<Problem> check(const ManualChapter &chapter) const;

private:
    void checkQuotes(const ManualChapter &chapter, QList<Problem> &problems) const;
    void checkCommands(const ManualChapter &chapter, QList<Problem> &problems) const;
    void checkPictures(const ManualChapter &chapter, QList<Problem> &problems) const;
    void checkCommandLine(const QString &text, const QString &file, int line, QList<Problem> &problems) const;
    bool isProgramText(const QString &quote) const;
    const QString &helpOf(const QString &command) const;

    QStringList m_literals;
    QString m_joined; // the literals, each between separators, for a plain search
    QList<QRegularExpression> m_filled; // literals with placeholders, as the whole text they make
    QStringList m_pictures;
    HelpOf m_help;
    mutable QHash<QString, QString> m_helpCache;
    QStringList m_commands;
};

} // namespace qpn
