/*
 * Builds the program's long-lived objects in declaration order and ties them to the main window.
 * Each menu button gets its action by control name. Each report action gets a fresh ReportContext
 * that reads the current options. The update check is started by the start-up through a callback,
 * and its answer comes back as a signal. The destructor first detaches the main window from the
 * start-up and online objects.
 */
#include "app/forms/Program.h"

#include "app/OnlineServices.h"
#include "app/StartUp.h"
#include "app/TDM.h"
#include "app/forms/TMain.h"
#include "engine/Database.h"
#include "app/forms/TPassChk.h"
#include "app/forms/TRireki.h"
#include "app/forms/TWebview.h"
#include "depreciation/forms/Tkoushin.h"
#include "lib/AppOptions.h"
#include "platform/UpdateCheck.h"
#include "platform/forms/ModalForms.h"
#include "register/forms/TBumon.h"
#include "register/forms/THead.h"
#include "register/forms/TMaster1.h"
#include "register/forms/TMaster2.h"
#include "register/forms/TMaster3.h"
#include "register/forms/Tinput.h"
#include "reports/forms/TPdaicyo.h"
#include "register/forms/Tkamoku.h"
#include "register/forms/Tukeire.h"
#include "reports/forms/ListReportForms.h"
#include "reports/forms/TDaicyoInsatu.h"
#include "reports/forms/TPrintsettei.h"
#include "reports/forms/TPshisandaicyo4.h"
#include "reports/forms/TIchiranhyouPrint.h"
#include "reports/forms/TSyoukyakuShinkoku.h"
#include "reports/forms/TshisanLabel.h"
#include "store/ChangeLog.h"
#include "store/SchemaMaker.h"
#include "store/TReIndex.h"
#include "store/forms/TConvData.h"
#include "store/forms/TdataBackUpB.h"
#include "lib/Dialogs.h"

#include <QDesktopServices>
#include <QUrl>

namespace qpn {

// Members are built in declaration order. Tkoushin can use m_dm and m_main, and StartUp can take
// references, only because those members are declared earlier.
Program::Program()
    : m_main(std::make_unique<TMain>()),
      m_dm(std::make_unique<TDM>()),
      m_schemaMaker(std::make_unique<SchemaMaker>(m_notices)),
      m_koushin(std::make_unique<Tkoushin>(m_dm->dataDatabase(), QStringLiteral("WWW"), m_main.get())),
      m_passChk(std::make_unique<TPassChk>(*m_dm)),
      m_startUp(std::make_unique<StartUp>(*m_dm, *m_schemaMaker, *m_passChk, *m_main)),
      m_webview(std::make_unique<TWebview>()),
      m_online(std::make_unique<OnlineServices>(OnlineServices::forThisInstallation())),
      m_updateCheck(std::make_unique<UpdateCheck>()),
      m_reportFiles([](const QString &caption, const QString &destination) {
          // Every report file written from a preview is recorded in the data folder's change log
          // with its caption and destination.
          store::RecordFileWritten(AppOptions().DataFolder, caption, destination);
      })
{
    // Forms of later modules (backup, reports) join here and register their
    // menu actions with setMenuAction.
    m_main->setStartUp(m_startUp.get());
    wireMenu();
    wireOnlineServices();
}

void Program::wireOnlineServices()
{
    // Non-null services enable the online buttons on the main menu.
    m_main->setOnlineServices(m_online.get(), m_webview.get());
    // The check starts once the user is in and answers later; the main menu
    // is usable meanwhile and the notice appears only on a yes.
    QObject::connect(m_updateCheck.get(), &UpdateCheck::finished, m_main.get(), [this](bool newer) {
        // A false answer changes nothing on screen.
        if (newer)
            m_main->showUpdateNotice();
    });
    // The start-up calls this with the program file name. A caller can replace it with an empty
    // function, as the screenshot run does, so no network check starts.
    m_startUp->setUpdateCheck([this](const QString &programFile) {
        m_updateCheck->start(m_online->siteRoot(), programFile, AppOptions().BaseFolder);
    });
}

void Program::wireMenu()
{
    // The main menu refreshes its fiscal-start display after this action.
    m_main->setMenuAction(QStringLiteral("BitBtn2"), [this] {
        // A new settings form is built for each click; the main window refreshes the fiscal start
        // after this action returns.
        THead form(QStringLiteral("WWW"), QStringLiteral("AAA"), QString(), m_main.get());
        ExecModal(form);
    });
    // Every click reopens the same Tkoushin.
    m_main->setMenuAction(QStringLiteral("Button7"), [this] { ExecModal(*m_koushin); });
    m_main->setMenuAction(QStringLiteral("BitBtn1"), [this] {
        // The entry form gets a print callback; printing one asset passes the same id as both ends
        // of the ledger range.
        Tinput::Execute(m_main.get(), [this](int id, bool fromCurrentYear, QWidget *parent) {
            TPdaicyo::Print(reportContext(), LedgerRange{id, id, fromCurrentYear}, parent);
        });
    });

    // The master lists.
    m_main->setMenuAction(QStringLiteral("Button2"), [this] { Tkamoku::Execute(m_main.get()); });
    m_main->setMenuAction(QStringLiteral("Button3"), [this] { TBumon::Execute(m_main.get()); });
    m_main->setMenuAction(QStringLiteral("Button4"), [this] { Tukeire::Execute(m_main.get()); });
    m_main->setMenuAction(QStringLiteral("Button10"), [this] { TMaster1::Execute(m_main.get()); });
    m_main->setMenuAction(QStringLiteral("Button11"), [this] { TMaster2::Execute(m_main.get()); });
    m_main->setMenuAction(QStringLiteral("Button16"), [this] { TMaster3::Execute(m_main.get()); });

    // Maintenance: table repair after its warning.
    m_main->setMenuAction(QStringLiteral("BitBtn5"), [this] {
        // The repair runs only when the warning is answered Yes.
        if (MessageDlg(TReIndex::Warning(), DialogKind::Warning, {DialogButton::Yes, DialogButton::No})
            == DialogButton::Yes) {
            // Repairs the tables in the data database's folder and collects a failure for each one
            // that could not be repaired.
            const QList<TReIndex::Failure> failures = TReIndex(m_dm->dataDatabase().folder()).Repair();
            // An empty failure list gives a plain closing box; any failure makes it a warning.
            MessageDlg(TReIndex::ClosingMessage(failures), failures.isEmpty() ? DialogKind::Plain : DialogKind::Warning,
                       {DialogButton::Ok});
        }
    });
    m_main->setMenuAction(QStringLiteral("BitBtn8"), [this] {
        // The backup form works on the register header and the base folder.
        TdataBackUpB form(*m_dm->HeadM, AppOptions().BaseFolder, m_main.get());
        ExecModal(form);
    });
    m_main->setMenuAction(QStringLiteral("BitBtn4"), [this] {
        TConvData form(m_dm->dataDatabase(), QStringLiteral("WWW"), m_main.get());
        ExecModal(form);
    });

    // The reports.
    m_main->setMenuAction(QStringLiteral("Button1"), [this] { TIchiranhyouPrint::Execute(reportContext(), m_main.get()); });
    m_main->setMenuAction(QStringLiteral("Button5"),
                          [this] { ListReportForms::TPshisandaicyo5(reportContext(), m_main.get()); });
    m_main->setMenuAction(QStringLiteral("Button8"), [this] { TshisanLabel::Execute(reportContext(), m_main.get()); });
    m_main->setMenuAction(QStringLiteral("Button15"),
                          [this] { ListReportForms::TPshisandaicyo2C(reportContext(), m_main.get()); });
    m_main->setMenuAction(QStringLiteral("Button6"), [this] { TDaicyoInsatu::Execute(reportContext(), m_main.get()); });
    // Both buttons run the same form. TMain::runReport has already stored the report kind and
    // title in the options, so this lambda reads them.
    for (const char *button : {"Button12", "Button13"})
        m_main->setMenuAction(QString::fromLatin1(button), [this] {
            TPrintsettei::Execute(reportContext(), AppOptions().ReportKind, AppOptions().ReportTitle, m_main.get());
        });
    m_main->setMenuAction(QStringLiteral("Button14"), [this] { TPshisandaicyo4::Execute(reportContext(), m_main.get()); });
    m_main->setMenuAction(QStringLiteral("ButtonShinkoku"),
                          [this] { TSyoukyakuShinkoku::Execute(reportContext(), m_main.get()); });
    m_main->setMenuAction(QStringLiteral("BtnRireki"), [this] { TRireki::Execute(reportContext(), m_main.get()); });
}

// Builds a context from the current options each time it is called, so later changes to the
// folders apply to the next report.
ReportContext Program::reportContext() const
{
    ReportContext context;
    context.dataDatabase = AppOptions().DataFolder;
    context.baseDatabase = AppOptions().BaseFolder;
    // The header function captures the data module and base folder. A negative mode leaves the
    // period captions as they are; zero or more sets them first, and the date formats are then
    // taken from the data module.
    context.header = [dm = m_dm.get(), base = context.baseDatabase](int mode) {
        if (mode >= 0)
            dm->SetPeriodCaptions(mode);
        ReportHeader header = ReportHeader::read(base);
        header.kisyuFormat = dm->kisyuDateFormat();
        header.kimatuFormat = dm->kimatuDateFormat();
        return header;
    };
    // A written workbook is opened with the desktop's handler for local files.
    context.openWorkbook = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return context;
}

// Members are destroyed in reverse order, so the main window outlives the start-up and online
// objects. Clearing its pointers first stops it from holding them after they are gone.
Program::~Program()
{
    m_main->setStartUp(nullptr);
    m_main->setOnlineServices(nullptr, nullptr);
}

} // namespace qpn
