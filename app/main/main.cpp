#include "app/SampleRegister.h"
#include "app/forms/ManualScreenshots.h"
#include "app/forms/Program.h"
#include "app/forms/QpnApplication.h"
#include "app/forms/TMain.h"
#include "lib/Dialogs.h"
#include "lib/Error.h"
#include "platform/OnlineSite.h"
#include "platform/forms/WidgetDialogs.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QNetworkProxyFactory>
#include <QScreen>
#include <QTextStream>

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

// --screenshot DIR: the pictures of the user guide, taken over the register
// folder the program was started on (the working folder); status 1 names
// the pictures that could not be saved.
int screenshots(const QString &folder)
{
    QDir().mkpath(folder);
    qpn::Program program;
    const QStringList missing = qpn::ManualScreenshots(folder).run(program);
    for (const QString &name : missing)
        std::fprintf(stderr, "QPN2: %s was not saved\n", name.toLocal8Bit().constData());
    return missing.isEmpty() ? 0 : 1;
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
    if (shotAt > 0 && shotAt + 1 < args.size())
        return screenshots(args.at(shotAt + 1));

    // --sample-register DIR: the small register the user guide's pictures show.
    const qsizetype sampleAt = args.indexOf(QStringLiteral("--sample-register"));
    if (sampleAt > 0 && sampleAt + 1 < args.size()) {
        try {
            qpn::SampleRegister::build(args.at(sampleAt + 1));
        } catch (const qpn::Error &failure) {
            std::fprintf(stderr, "QPN2: %s\n", failure.message().toLocal8Bit().constData());
            return 1;
        }
        return 0;
    }

    // For the launcher's 別の台帳を開く…: the chosen register folder on
    // standard output, status 1 when the choice was cancelled.
    if (args.contains(QStringLiteral("--choose-folder"))) {
        const QString folder = dialogs.chooseFolder(QStringLiteral("別の台帳を開く"), QDir::homePath());
        if (folder.isEmpty())
            return 1;
        QTextStream(stdout) << folder << '\n';
        return 0;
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
