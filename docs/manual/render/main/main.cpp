// qpn-manual: renders the user guide to PDF.
//   qpn-manual CHAPTERS PICTURES OUT.pdf [VERSION]
// CHAPTERS holds NN-name.md, PICTURES the pictures they show. Prints each
// chapter's first page and the page count.

#include "docs/manual/render/ManualBook.h"
#include "docs/manual/render/PdfOutline.h"
#include "lib/Error.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    // Fonts and images need a GUI platform; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() < 4 || args.size() > 5) {
        err << "usage: qpn-manual CHAPTERS PICTURES OUT.pdf [VERSION]\n";
        return 2;
    }
    try {
        const QList<qpn::ManualChapter> chapters = qpn::ManualBook::ReadChapters(args.at(1));
        if (chapters.isEmpty()) {
            err << args.at(1) << ": no chapter (NN-name.md)\n";
            return 1;
        }
        qpn::ManualBook::Options options;
        options.picturesFolder = args.at(2);
        options.version = args.size() > 4 ? args.at(4) : QStringLiteral(QPN_VERSION);
        const QList<int> pages = qpn::ManualBook::WritePdf(chapters, options, args.at(3));
        QList<qpn::PdfOutline::Entry> outline;
        for (qsizetype i = 0; i < chapters.size(); ++i) {
            outline.push_back({chapters.at(i).title, pages.at(i)});
            out << pages.at(i) << '\t' << chapters.at(i).title << '\n';
        }
        qpn::PdfOutline::Add(args.at(3), outline);
        out << args.at(3) << '\n';
    } catch (const qpn::Error &failure) {
        err << "qpn-manual: " << failure.message() << ' ' << failure.contextText() << '\n';
        return 1;
    }
    return 0;
}
