#include "app/SampleRegister.h"
#include "app/forms/Program.h"
#include "app/forms/QpnApplication.h"
#include "app/forms/TMain.h"
#include "lib/Dialogs.h"
#include "platform/OnlineSite.h"
#include "platform/forms/WidgetDialogs.h"
#include "register/forms/Tinput.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLineEdit>
#include <QNetworkProxyFactory>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void useJapaneseFont(QApplication &app)
{
    // The IPA fonts are installed with the program; the interface uses the proportional Gothic.
    if (QFontDatabase::families().contains(QStringLiteral("IPAPGothic"))) {
        QFont font(QStringLiteral("IPAPGothic"));
        font.setPointSize(11);
        app.setFont(font);
    }
}

void centre(QWidget &window)
{
    if (const QScreen *screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

// --screenshot DIR: the main window with sample captions, each tab page saved
// as DIR/main-menu-1.png and DIR/main-menu-2.png; no register is touched.
int screenshots(qpn::TMain &main, const QString &folder)
{
    main.showUpdateDate(QStringLiteral("最新更新日2019年04月08日"));
    main.showCorporationName(QStringLiteral("社会福祉法人　ほどほど福祉会"));
    main.showFiscalStart(QStringLiteral("2019年04月01日"));
    main.show();
    for (int page = 0; page < 2; ++page) {
        main.PageControl1->setCurrentIndex(page);
        QCoreApplication::processEvents();
        const QString file = QDir(folder).filePath(QStringLiteral("main-menu-%1.png").arg(page + 1));
        if (!main.grab().save(file))
            return 1;
    }
    return 0;
}

// --site-root URL: the maker's site for this run (a local mirror, a test
// server). False when the option is given wrongly; the reason is printed.
bool applySiteRoot(const QStringList &args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--site-root"));
    if (at < 0)
        return true;
    QString error = QStringLiteral("--site-root にアドレスがありません");
    const QString root = at + 1 < args.size() ? qpn::ParseSiteRoot(args.at(at + 1), &error) : QString();
    if (root.isEmpty()) {
        std::fprintf(stderr, "QPN2: %s\n", error.toLocal8Bit().constData());
        return false;
    }
    qpn::SetSiteRoot(root);
    return true;
}

// The entry window's four pages over a small sample register built in a
// temporary folder, saved as DIR/asset-entry-1.png to DIR/asset-entry-4.png.
int entryScreenshots(const QString &folder)
{
    QTemporaryDir register_;
    if (!register_.isValid())
        return 1;
    qpn::SampleRegister::build(register_.path());
    qpn::Tinput form(QDir(register_.path()).filePath(QStringLiteral("QPNdata")), register_.path());
    form.show();
    QCoreApplication::processEvents();
    form.Edit1->setText(QStringLiteral("2"));
    form.Edit1Enter();
    for (int page = 0; page < 4; ++page) {
        form.PageControl1->setCurrentIndex(page);
        if (page == 2)
            form.ButtonSearchClick();
        QCoreApplication::processEvents();
        const QString file = QDir(folder).filePath(QStringLiteral("asset-entry-%1.png").arg(page + 1));
        if (!form.grab().save(file))
            return 1;
    }
    form.close();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qpn::QpnApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("QPN2"));
    useJapaneseFont(app);
    qpn::WidgetDialogs dialogs;
    const qpn::ScopedDialogs scope(dialogs);

    const QStringList args = app.arguments();
    const qsizetype shotAt = args.indexOf(QStringLiteral("--screenshot"));
    if (shotAt > 0 && shotAt + 1 < args.size()) {
        qpn::TMain main;
        const int failed = screenshots(main, args.at(shotAt + 1));
        return failed ? failed : entryScreenshots(args.at(shotAt + 1));
    }

    if (!applySiteRoot(args))
        return 2;
    // The online services go through the proxy the desktop is set up with.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    qpn::Program program;
    QObject::connect(&program.main(), &qpn::TMain::programEnded, &app,
                     [](int code) { QCoreApplication::exit(code); }, Qt::QueuedConnection);
    program.main().show();
    centre(program.main());
    return app.exec();
}
