#pragma once

#include <QDialog>
#include <QUrl>

#include <memory>

class QLabel;
class QPdfDocument;
class QPdfView;
class QStackedWidget;
class QTemporaryFile;

namespace qpn {

class RemoteDocument;

// The document window: shows a PDF document of the maker's site, fetched from
// its address, or one installed with the program. A document that cannot be fetched or read shows a page with
// the address and the reason instead. Lives as long as the program; each
// navigation replaces what it showed.
class TWebview : public QDialog
{
    Q_OBJECT

public:
    explicit TWebview(QWidget *parent = nullptr);
    ~TWebview() override;

    // Starts loading the document; the window may be shown meanwhile.
    void Navigate(const QUrl &address);
    // Shows a PDF document of this computer, no network involved.
    void Open(const QString &file);
    const QUrl &address() const { return m_address; }

    bool loading() const;
    bool showsDocument() const;
    QString pageText() const; // the loading or error page's text
    QPdfDocument *document() const { return m_document; }

    QStackedWidget *WebBrowser1;
    QPdfView *PdfView;
    QLabel *MessagePage;

signals:
    void loadFinished(bool shown);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void documentArrived(const QByteArray &body);
    void showError(const QString &reason);
    void sizeToScreen();

    QUrl m_address;
    QPdfDocument *m_document;
    RemoteDocument *m_fetch;
    std::unique_ptr<QTemporaryFile> m_file; // the shown document's bytes, while it is shown
};

} // namespace qpn
