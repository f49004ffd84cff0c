/*
 * Adds a flat list of bookmarks to an existing PDF and reads them back, using the qpdf library.
 * Add builds an outline whose items each open one page fitted to the window, and writes the result
 * to a side file named after the PDF with ".outline" added. Only after that write succeeds does it
 * replace the original. A failure while building or writing leaves the original file as it was.
 * Read turns each top-level bookmark's destination back into a 1-based page number.
 */
#include "docs/manual/render/PdfOutline.h"

#include "lib/Error.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <vector>

namespace qpn {

void PdfOutline::Add(const QString &pdf, const QList<Entry> &entries)
{
    const QString written = pdf + QStringLiteral(".outline");
    try {
        QPDF document;
        document.processFile(QFile::encodeName(pdf).constData());
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();

        // Made an indirect object so that each item can refer back to it through /Parent.
        QPDFObjectHandle outlines = document.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
        std::vector<QPDFObjectHandle> items;
        for (const Entry &entry : entries) {
            // Pages are 1-based. A page outside the document throws before anything is written.
            if (entry.page < 1 || entry.page > int(pages.size()))
                throw Error(QStringLiteral("しおり「%1」のページ %2 がありません。").arg(entry.title).arg(entry.page));
            // The destination [page /Fit] shows the whole page.
            QPDFObjectHandle destination = QPDFObjectHandle::newArray();
            destination.appendItem(pages.at(size_t(entry.page - 1)).getObjectHandle());
            destination.appendItem(QPDFObjectHandle::newName("/Fit"));
            QPDFObjectHandle item = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
            item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(entry.title.toStdString()));
            item.replaceKey("/Parent", outlines);
            item.replaceKey("/Dest", destination);
            // Items are linked both ways, through /Prev and /Next.
            if (!items.empty()) {
                item.replaceKey("/Prev", items.back());
                items.back().replaceKey("/Next", item);
            }
            items.push_back(item);
        }
        if (!items.empty()) {
            outlines.replaceKey("/First", items.front());
            outlines.replaceKey("/Last", items.back());
        }
        // Every item is at the top level, so /Count is the number of entries; with no entries it
        // is 0 and there is no /First or /Last.
        outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(items.size())));
        QPDFObjectHandle root = document.getRoot();
        root.replaceKey("/Outlines", outlines);
        // Asks viewers to open the document with the bookmark pane shown.
        root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));

        QPDFWriter writer(document, QFile::encodeName(written).constData());
        writer.write();
    } catch (const Error &) {
        throw;
    } catch (const std::exception &failure) {
        QFile::remove(written);
        throw Error(QStringLiteral("%1 にしおりを付けられません。").arg(pdf), {{}, pdf, 0, {}, QString::fromUtf8(failure.what())});
    }
    // The original is removed first, because QFile::rename does not replace an existing file.
    QFile::remove(pdf);
    if (!QFile::rename(written, pdf))
        throw Error(QStringLiteral("%1 を書き込めません。").arg(pdf));
}

QList<PdfOutline::Entry> PdfOutline::Read(const QString &pdf)
{
    QList<Entry> entries;
    try {
        QPDF document;
        document.processFile(QFile::encodeName(pdf).constData());
        QPDFOutlineDocumentHelper outline(document);
        QPDFPageDocumentHelper pageHelper(document);
        const std::vector<QPDFPageObjectHelper> pages = pageHelper.getAllPages();
        for (QPDFOutlineObjectHelper &item : outline.getTopLevelOutlines()) {
            // Found by comparing object number and generation with each page. A destination
            // matching no page gives 0.
            const QPDFObjectHandle target = item.getDestPage();
            int number = 0;
            for (size_t index = 0; index < pages.size(); ++index)
                if (pages.at(index).getObjectHandle().getObjGen() == target.getObjGen())
                    number = int(index) + 1;
            entries.push_back({QString::fromStdString(item.getTitle()), number});
        }
    } catch (const std::exception &failure) {
        throw Error(QStringLiteral("%1 のしおりを読めません。").arg(pdf), {{}, pdf, 0, {}, QString::fromUtf8(failure.what())});
    }
    return entries;
}

} // namespace qpn
