/*
 * Shows a PDF document in a dialog whose stacked widget switches between a PDF view and a message
 * page. Navigate starts a fetch through RemoteDocument; the arriving bytes go into a temporary
 * file that QPdfDocument loads, and the file is kept in m_file while the document is shown. Open
 * loads a local file directly and cancels any fetch still running. Each finished load emits
 * loadFinished, true with the document shown and false with the address and reason on the message
 * page.
 */
#include "app/forms/TWebview.h"

#include "platform/RemoteDocument.h"

#include <QDir>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace qpn {

namespace {

// A wrong password and an unsupported security scheme both come out as a protected document.
QString readFailure(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("PDF の文書として読めません。");
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("保護された文書のため開けません。");
    default:
        return QStringLiteral("文書を読み込めませんでした。");
    }
}

} // namespace

TWebview::TWebview(QWidget *parent)
    : QDialog(parent),
      WebBrowser1(new QStackedWidget(this)),
      PdfView(new QPdfView(WebBrowser1)),
      MessagePage(new QLabel(WebBrowser1)),
      m_document(new QPdfDocument(this)),
      m_fetch(new RemoteDocument(this))
{
    setObjectName(QStringLiteral("Webview"));
    setWindowTitle(QStringLiteral("Webview"));
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    PdfView->setObjectName(QStringLiteral("PdfView"));
    PdfView->setPageMode(QPdfView::PageMode::MultiPage);
    PdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    PdfView->setDocument(m_document);
    MessagePage->setObjectName(QStringLiteral("MessagePage"));
    MessagePage->setAlignment(Qt::AlignCenter);
    MessagePage->setWordWrap(true);
    MessagePage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    WebBrowser1->addWidget(PdfView);
    WebBrowser1->addWidget(MessagePage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WebBrowser1);

    connect(m_fetch, &RemoteDocument::loaded, this, &TWebview::documentArrived);
    connect(m_fetch, &RemoteDocument::failed, this, &TWebview::showError);
}

TWebview::~TWebview()
{
    // The document is closed before the members, the temporary file among them, are destroyed.
    m_document->close();
}

void TWebview::Navigate(const QUrl &address)
{
    m_address = address;
    // The old document is closed before its temporary file is released.
    m_document->close();
    m_file.reset();
    MessagePage->setText(QStringLiteral("読み込み中です…\n\n%1").arg(address.toDisplayString()));
    WebBrowser1->setCurrentWidget(MessagePage);
    // The result arrives later, through loaded or failed.
    m_fetch->fetch(address);
}

void TWebview::Open(const QString &file)
{
    // A fetch still running is cancelled, so its late reply cannot replace the local file.
    m_fetch->cancel();
    m_address = QUrl::fromLocalFile(file);
    m_document->close();
    m_file.reset();
    const QPdfDocument::Error error = m_document->load(file);
    if (error != QPdfDocument::Error::None) {
        // Closed after a failed load so the view holds no half-read document.
        m_document->close();
        showError(readFailure(error));
        return;
    }
    WebBrowser1->setCurrentWidget(PdfView);
    emit loadFinished(true);
}

bool TWebview::loading() const
{
    return m_fetch->fetching();
}

bool TWebview::showsDocument() const
{
    return WebBrowser1->currentWidget() == PdfView;
}

QString TWebview::pageText() const
{
    return MessagePage->text();
}

void TWebview::documentArrived(const QByteArray &body)
{
    // QTemporaryFile replaces the XXXXXX with unique characters and keeps the .pdf suffix; it
    // removes the file when the object is destroyed.
    auto file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("qpn-document-XXXXXX.pdf")));
    // A short write counts as a failure, and the flush makes every byte visible to the load.
    if (!file->open() || file->write(body) != body.size() || !file->flush()) {
        showError(QStringLiteral("一時ファイルに書き込めませんでした（%1）。").arg(file->errorString()));
        return;
    }
    const QPdfDocument::Error error = m_document->load(file->fileName());
    if (error != QPdfDocument::Error::None) {
        m_document->close();
        showError(readFailure(error));
        return;
    }
    // Kept only on success; on any failure the file is destroyed on return, removing it.
    m_file = std::move(file);
    WebBrowser1->setCurrentWidget(PdfView);
    emit loadFinished(true);
}

void TWebview::showError(const QString &reason)
{
    // m_address is the address set by the last Navigate or Open.
    MessagePage->setText(QStringLiteral("文書を表示できませんでした。\n\nアドレス: %1\n理由: %2")
                             .arg(m_address.toDisplayString(), reason));
    WebBrowser1->setCurrentWidget(MessagePage);
    emit loadFinished(false);
}

void TWebview::showEvent(QShowEvent *event)
{
    // Sized before the base show so the window appears at its final size.
    sizeToScreen();
    QDialog::showEvent(event);
}

void TWebview::sizeToScreen()
{
    const QScreen *shown = screen();
    if (!shown)
        return;
    const QRect whole = shown->geometry();
    // 60% of the width and the full height less 50 pixels; on a 1920×1080 screen the size is
    // 1152×1030, and the move puts its top-left at (384, 25), so the two centres meet.
    resize(qRound(whole.width() * 0.6), whole.height() - 50);
    move(whole.center() - rect().center());
}

} // namespace qpn
