/*
 * The main menu window: a title band over two tab pages of buttons. Buttons are registered by
 * control name and start disabled. setMenuAction stores an action and enables the button, and a
 * click runs the action by that name. Some buttons first set period captions or the report kind
 * and title, or stay disabled while their form is open. The online buttons need setOnlineServices.
 * The start-up is run once, deferred, after the window is first shown or activated.
 */
#include "app/forms/TMain.h"

#include "app/forms/DoubleClickLabel.h"
#include "app/InstallLocation.h"
#include "app/StartUp.h"
#include "app/TDM.h"
#include "app/forms/TWebview.h"
#include "lib/AppOptions.h"
#include "lib/Dialogs.h"
#include "platform/forms/ModalForms.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace qpn {

namespace {

// Turns CRLF pairs into single newlines for labels.
QString forDisplay(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Disables a button while its form is open and enables it again afterwards,
// also when the form fails.
class DisabledWhileOpen
{
public:
    // Lifetime of the guard equals the time the action runs; the destructor also runs when the
    // action throws.
    explicit DisabledWhileOpen(QPushButton *button) : m_button(button) { m_button->setEnabled(false); }
    ~DisabledWhileOpen() { m_button->setEnabled(true); }
    DisabledWhileOpen(const DisabledWhileOpen &) = delete;
    DisabledWhileOpen &operator=(const DisabledWhileOpen &) = delete;

private:
    QPushButton *m_button;
};

// The busy cursor while a program is fetched from the site.
class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// The override cursor is restored when run returns or throws.
OnlineServices::Outcome whileBusy(const std::function<OnlineServices::Outcome()> &run)
{
    const BusyCursor busy;
    return run();
}

// Shared by the PanelHP frame and the Panel2 to Panel5 buttons; disabled buttons keep a light text
// colour.
const char *const GreenPanelStyle = "QPushButton, QFrame#PanelHP { background: #2e8b57; color: white; "
                                    "border: 2px outset #3cb371; padding: 6px; font-weight: bold; }"
                                    "QPushButton:disabled { color: #cfe8d8; }";

} // namespace

TMain::TMain(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Main"));
    buildTitleBand();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("初期設定メニュー"));
    PageControl1->addTab(TabSheet2, QStringLiteral("メインメニュー"));
    buildSetupPage();
    buildMainPage();
    // The window opens on the main menu page, not the setup page.
    PageControl1->setCurrentWidget(TabSheet2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    layout->addWidget(PageControl1, 1);
    resize(940, 660);
}

TMain::~TMain() = default;

// Every button starts disabled and is found later by its name in m_buttons. Inserting the same
// name twice replaces the earlier entry.
QPushButton *TMain::addButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumHeight(40);
    button->setEnabled(false);
    m_buttons.insert(name, button);
    m_order << name;
    return button;
}

void TMain::buildTitleBand()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    Panel1->setStyleSheet(QStringLiteral("QFrame#Panel1 { background: #000080; }"));
    Title = new QLabel(QStringLiteral("ほどほど固定資産台帳Ｖ３"), Panel1);
    Title->setObjectName(QStringLiteral("Panel1Caption"));
    Title->setStyleSheet(QStringLiteral("color: yellow; font-size: 37px;"));
    L1 = new QLabel(Panel1);
    L1->setObjectName(QStringLiteral("L1"));
    L1->setAlignment(Qt::AlignCenter);
    L1->setStyleSheet(QStringLiteral("color: yellow; font-weight: bold; font-size: 20px;"));
    L3 = new QLabel(Panel1);
    L3->setObjectName(QStringLiteral("L3"));
    L3->setAlignment(Qt::AlignRight | Qt::AlignTop);
    L3->setStyleSheet(QStringLiteral("color: white;"));

    auto *layout = new QGridLayout(Panel1);
    layout->addWidget(L3, 0, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(Title, 1, 0, Qt::AlignCenter);
    layout->addWidget(L1, 2, 0, Qt::AlignCenter);
}

void TMain::buildSetupPage()
{
    QWidget *page = TabSheet1;
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("初期設定"), page);
    BitBtn2->setMinimumHeight(56);
    Button3 = addButton(QStringLiteral("Button3"), QStringLiteral("部 門 登 録"), page);
    Button2 = addButton(QStringLiteral("Button2"), QStringLiteral("科　目　登　録"), page);
    Button4 = addButton(QStringLiteral("Button4"), QStringLiteral("購 入 先 登 録"), page);
    Button10 = addButton(QStringLiteral("Button10"), QStringLiteral("区　　分　　１"), page);
    Button11 = addButton(QStringLiteral("Button11"), QStringLiteral("区　　分　　２"), page);
    Button16 = addButton(QStringLiteral("Button16"), QStringLiteral("区　　分　　３"), page);
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("データテーブルの修復"), page);
    BitBtn5->setStyleSheet(QStringLiteral("QPushButton:enabled { color: red; }"));
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("旧バージョンからのデータ変換"), page);
    // Hidden until Label5 is double-clicked; its action is still wired.
    BitBtn4->setVisible(false);

    Label6 = new QLabel(QStringLiteral("購入先及び、区分1.2.3は独自の物品管理としてご自由にお使いください。\n"
                                       "帳票や集計計算には出ませんが、CSV出力には出ます。"),
                        page);
    Label6->setObjectName(QStringLiteral("Label6"));
    // An empty label with a minimum size gives a clickable blank area in the bottom-right corner.
    Label5 = new DoubleClickLabel(page);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setMinimumSize(160, 60);
    connect(Label5, &DoubleClickLabel::doubleClicked, this, &TMain::Label5DblClick);

    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(12);
    grid->addWidget(BitBtn2, 0, 0, 1, 2);
    grid->addWidget(Button3, 1, 0);
    grid->addWidget(Button2, 2, 0);
    grid->addWidget(Button4, 3, 0);
    grid->addWidget(Button10, 1, 1);
    grid->addWidget(Button11, 2, 1);
    grid->addWidget(Button16, 3, 1);
    grid->addWidget(Label6, 4, 0, 1, 2);
    grid->addWidget(BitBtn5, 5, 0);
    grid->addWidget(BitBtn4, 6, 0);
    grid->setRowStretch(7, 1);
    grid->addWidget(Label5, 8, 1, Qt::AlignRight | Qt::AlignBottom);

    // BitBtn2 goes through BitBtn2Click so the fiscal start display is refreshed after its action;
    // the other setup buttons run their actions directly.
    for (QPushButton *button : {BitBtn2, Button3, Button2, Button4, Button10, Button11, Button16, BitBtn5, BitBtn4})
        connect(button, &QPushButton::clicked, this, [this, button] {
            if (button == BitBtn2)
                BitBtn2Click();
            else
                runAction(button->objectName());
        });
}

void TMain::buildMainPage()
{
    QWidget *page = TabSheet2;
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("資産登録"), page);
    BitBtn1->setMinimumHeight(64);
    Button7 = addButton(QStringLiteral("Button7"), QStringLiteral("一括更新計算"), page);
    Button7->setMinimumHeight(64);
    Button1 = addButton(QStringLiteral("Button1"), QStringLiteral("資産台帳一覧表"), page);
    Button12 = addButton(QStringLiteral("Button12"), QStringLiteral("資産増加表"), page);
    Button13 = addButton(QStringLiteral("Button13"), QStringLiteral("資産減少表"), page);
    Button14 = addButton(QStringLiteral("Button14"), QStringLiteral("固定資産集計表"), page);
    Button6 = addButton(QStringLiteral("Button6"), QStringLiteral("単票連続印刷"), page);
    Button5 = addButton(QStringLiteral("Button5"), QStringLiteral("廃棄資産一覧表"), page);
    Button8 = addButton(QStringLiteral("Button8"), QStringLiteral("固定資産ラベル"), page);
    Button15 = addButton(QStringLiteral("Button15"), QStringLiteral("什器備品（消耗物品）台帳"), page);
    BitBtn8 = addButton(QStringLiteral("BitBtn8"), QStringLiteral("バックアップコピー"), page);
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("閉じる(&C)"), page);
    // Close is the only button enabled without an action.
    BitBtn3->setEnabled(true);
    ButtonShinkoku = addButton(QStringLiteral("ButtonShinkoku"), QStringLiteral("償却資産申告"), page);
    BtnRireki = addButton(QStringLiteral("BtnRireki"), QStringLiteral("変更履歴"), page);

    PanelHP = new QFrame(page);
    PanelHP->setObjectName(QStringLiteral("PanelHP"));
    PanelHP->setStyleSheet(QString::fromLatin1(GreenPanelStyle));
    // The three online buttons and Panel2 to Panel5 become usable only through setOnlineServices.
    BtnHP = addButton(QStringLiteral("BtnHP"), QStringLiteral("HPを開く"), PanelHP);
    BtnUP = addButton(QStringLiteral("BtnUP"), QStringLiteral("バージョンアップ"), PanelHP);
    BtnREM = addButton(QStringLiteral("BtnREM"), QStringLiteral("リモートメンテナンス"), PanelHP);
    auto *hp = new QHBoxLayout(PanelHP);
    hp->addWidget(BtnHP);
    hp->addWidget(BtnUP);
    hp->addWidget(BtnREM);

    // Panel2 to Panel5 are buttons styled like the green panel.
    Panel2 = addButton(QStringLiteral("Panel2"), QStringLiteral("操作説明書"), page);
    Panel3 = addButton(QStringLiteral("Panel3"), QStringLiteral("平成19年法令改正に対応"), page);
    Panel4 = addButton(QStringLiteral("Panel4"), QStringLiteral("平成23年法令改正に対応"), page);
    Panel5 = addButton(QStringLiteral("Panel5"), QStringLiteral("社福別表３(⑧)の帳票作成"), page);
    for (QPushButton *panel : {Panel2, Panel3, Panel4, Panel5})
        panel->setStyleSheet(QString::fromLatin1(GreenPanelStyle));

    Label4 = new QLabel(QStringLiteral("期首期日"), page);
    Label4->setObjectName(QStringLiteral("Label4"));
    Edit1 = new QLineEdit(page);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { background: yellow; color: black; }"));
    Label7 = new QLabel(forDisplay(QStringLiteral("システムが更新されています。\r\nバージョンアップをしてください。")),
                        page);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setStyleSheet(QStringLiteral("QLabel { background: blue; color: white; padding: 6px; }"));
    // Shown only by showUpdateNotice.
    Label7->setVisible(false);

    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(24, 18, 24, 18);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(10);
    grid->addWidget(BitBtn1, 0, 0);
    grid->addWidget(Button7, 1, 0);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(Edit1, 4, 0);
    // Column 0 holds BitBtn1 and Button7 in rows 0 and 1, BtnRireki in row 2, Label4 and Edit1 in
    // rows 3 and 4, and Label7 across rows 5 and 6.
    grid->addWidget(Label7, 5, 0, 2, 1);
    int row = 0;
    // The eight report buttons take rows 0 to 7 of column 1.
    for (QPushButton *button : {Button1, Button12, Button13, Button14, Button6, Button5, Button8, Button15})
        grid->addWidget(button, row++, 1);
    grid->addWidget(BitBtn8, 0, 2);
    grid->addWidget(BitBtn3, 1, 2);
    grid->addWidget(ButtonShinkoku, 2, 2);
    grid->addWidget(BtnRireki, 2, 0);
    grid->addWidget(Panel2, 3, 2);
    grid->addWidget(Panel3, 4, 2);
    grid->addWidget(Panel4, 5, 2);
    grid->addWidget(Panel5, 6, 2);
    // Row 7 stretches, so PanelHP sits at the bottom across all three columns.
    grid->addWidget(PanelHP, 8, 0, 1, 3);
    grid->setRowStretch(7, 1);

    // These buttons have their own slots because they set period captions or the report kind
    // before their action runs.
    connect(Button12, &QPushButton::clicked, this, &TMain::Button12Click);
    connect(Button13, &QPushButton::clicked, this, &TMain::Button13Click);
    connect(Button14, &QPushButton::clicked, this, &TMain::Button14Click);
    connect(Button6, &QPushButton::clicked, this, &TMain::Button6Click);
    connect(Button15, &QPushButton::clicked, this, &TMain::Button15Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TMain::BitBtn3Click);
    connect(BtnHP, &QPushButton::clicked, this, &TMain::BtnHPClick);
    connect(BtnUP, &QPushButton::clicked, this, &TMain::BtnUPClick);
    connect(BtnREM, &QPushButton::clicked, this, &TMain::BtnREMClick);
    connect(Panel2, &QPushButton::clicked, this, &TMain::Panel2Click);
    connect(Panel3, &QPushButton::clicked, this, &TMain::Panel3Click);
    connect(Panel4, &QPushButton::clicked, this, &TMain::Panel4Click);
    connect(Panel5, &QPushButton::clicked, this, &TMain::Panel5Click);
    // These actions run without disabling their button; ButtonShinkoku and BtnRireki below are
    // disabled while their form is open.
    for (QPushButton *button : {BitBtn1, Button7, Button1, Button5, Button8, BitBtn8})
        connect(button, &QPushButton::clicked, this, [this, button] { runAction(button->objectName()); });
    connect(ButtonShinkoku, &QPushButton::clicked, this,
            [this] { runDisabled(ButtonShinkoku, ButtonShinkoku->objectName()); });
    connect(BtnRireki, &QPushButton::clicked, this, [this] { runDisabled(BtnRireki, BtnRireki->objectName()); });
}

// A name not registered by addButton is ignored and the button stays disabled. Setting an action
// again replaces the old one.
void TMain::setMenuAction(const QString &controlName, MenuAction action)
{
    QPushButton *button = m_buttons.value(controlName);
    if (!button)
        return;
    m_actions.insert(controlName, std::move(action));
    button->setEnabled(true);
}

// A name with no action gives an empty function, and nothing runs.
void TMain::runAction(const QString &controlName)
{
    // Copied: the action may replace itself while it runs.
    const MenuAction action = m_actions.value(controlName);
    if (action)
        action();
}

void TMain::runDisabled(QPushButton *button, const QString &controlName)
{
    const DisabledWhileOpen guard(button);
    runAction(controlName);
}

// The kind and title reach the action through the options. For example, Button12 stores kind 1 and
// the title 資産増加表 before its action runs.
void TMain::runReport(QPushButton *button, int kind)
{
    const DisabledWhileOpen guard(button);
    AppOptions().ReportKind = kind;
    AppOptions().ReportTitle = button->text();
    runAction(button->objectName());
}

// The settings action may have changed the fiscal start, so Edit1 is refreshed from the options
// after it returns.
void TMain::BitBtn2Click()
{
    runAction(BitBtn2->objectName());
    showFiscalStart(StartUp::FiscalStartText(AppOptions().FiscalStart));
}

void TMain::Button12Click()
{
    runReport(Button12, 1);
}

void TMain::Button13Click()
{
    runReport(Button13, 2);
}

void TMain::Button14Click()
{
    // The period captions are set on the shared data module before the form opens: mode 0 here,
    // mode 1 for Button6.
    TDM::instance()->SetPeriodCaptions(0);
    runDisabled(Button14, Button14->objectName());
}

void TMain::Button6Click()
{
    TDM::instance()->SetPeriodCaptions(1);
    runDisabled(Button6, Button6->objectName());
}

void TMain::Button15Click()
{
    TDM::instance()->SetPeriodCaptions(0);
    runDisabled(Button15, Button15->objectName());
}

void TMain::BitBtn3Click()
{
    close();
}

// The only way to reveal the data conversion button.
void TMain::Label5DblClick()
{
    BitBtn4->setVisible(true);
}

void TMain::setOnlineServices(OnlineServices *services, TWebview *webview)
{
    m_online = services;
    m_webview = webview;
    // The buttons are enabled only when both pointers are non-null; passing nulls disables them
    // again.
    for (QPushButton *control : {BtnHP, BtnUP, BtnREM, Panel2, Panel3, Panel4, Panel5})
        control->setEnabled(services && webview);
}

void TMain::BtnHPClick()
{
    // Only Yes goes on; Cancel leaves the page unopened.
    if (MessageDlg(OnlineMessages::HomePageQuestion(), DialogKind::Warning, {DialogButton::Yes, DialogButton::Cancel})
        != DialogButton::Yes)
        return;
    // The address is taken from the site root on each click.
    LibMail1.HomePageAddress = m_online->siteRoot();
    LibMail1.Open();
}

void TMain::BtnUPClick()
{
    // An installation whose program file a package manager keeps is not
    // replaced by the updater: the user is told how to update instead.
    if (!m_online->updaterAllowed()) {
        ShowMessage(InstallLocation::PackagedUpdateMessage());
        return;
    }
    if (MessageDlg(OnlineMessages::UpdateQuestion(), DialogKind::Information, {DialogButton::Yes, DialogButton::No})
        != DialogButton::Yes)
        return;
    const QString programFile = StartUp::ProgramFileName(AppOptions().ProductStamp);
    // Any outcome other than Started shows the failure message and keeps the program open.
    if (whileBusy([&] { return m_online->RunUpdater(programFile); }) != OnlineServices::Outcome::Started) {
        ShowMessage(OnlineMessages::UpdateFailed());
        return;
    }
    // The updater replaces the program file once this program has ended.
    close();
}

void TMain::BtnREMClick()
{
    if (MessageDlg(OnlineMessages::RemoteSupportQuestion(), DialogKind::Information,
                   {DialogButton::Yes, DialogButton::No})
        != DialogButton::Yes)
        return;
    // Started needs no message; each failure outcome has its own.
    switch (whileBusy([&] { return m_online->RunRemoteSupport(); })) {
    case OnlineServices::Outcome::Started:
        return;
    case OnlineServices::Outcome::DownloadFailed:
        ShowMessage(OnlineMessages::RemoteToolDownloadFailed());
        return;
    case OnlineServices::Outcome::StartFailed:
        ShowMessage(OnlineMessages::RemoteSupportFailed());
        return;
    }
}

void TMain::showDocument(OnlineServices::Document document)
{
    // The web view loads the document's address and then runs modally through the seam.
    m_webview->Navigate(m_online->documentAddress(document));
    ExecModal(*m_webview);
}

void TMain::Panel2Click()
{
    // The guide installed with the program needs no network; the maker's
    // copy is fetched only where none was installed.
    if (const QString guide = m_online->userGuide(); !guide.isEmpty()) {
        m_webview->Open(guide);
        ExecModal(*m_webview);
        return;
    }
    showDocument(OnlineServices::Document::Manual);
}

void TMain::Panel3Click()
{
    showDocument(OnlineServices::Document::Revision19);
}

void TMain::Panel4Click()
{
    showDocument(OnlineServices::Document::Revision23);
}

void TMain::Panel5Click()
{
    showDocument(OnlineServices::Document::Attachment3);
}

void TMain::showUpdateDate(const QString &text)
{
    L3->setText(text);
}

void TMain::showCorporationName(const QString &name)
{
    L1->setText(name);
}

void TMain::showFiscalStart(const QString &text)
{
    Edit1->setText(text);
}

void TMain::showUpdateNotice()
{
    Label7->setVisible(true);
}

// Without a start-up nothing runs. When the start-up ends the program, its exit code is passed on
// through programEnded.
void TMain::FormActivate()
{
    if (!m_startUp)
        return;
    if (m_startUp->run() == StartUp::Outcome::Ended)
        emit programEnded(m_startUp->exitCode());
}

bool TMain::event(QEvent *event)
{
    // The start-up runs after the window has been shown and activated, not
    // inside that event. A window manager may not activate the window by
    // itself, so the first showing counts as an activation too.
    const bool activation = event->type() == QEvent::WindowActivate
                            || (event->type() == QEvent::Show && !event->spontaneous());
    // The flag keeps a Show and a WindowActivate arriving together from queuing two runs; only an
    // armed start-up is run.
    if (activation && !m_activationQueued && m_startUp && m_startUp->armed()) {
        m_activationQueued = true;
        // A zero-delay timer runs the start-up from the event loop after this event has been
        // handled.
        QTimer::singleShot(0, this, [this] {
            // The flag is cleared before the run so a later activation can queue again while the
            // start-up is still armed.
            m_activationQueued = false;
            FormActivate();
        });
    }
    return QWidget::event(event);
}

} // namespace qpn
