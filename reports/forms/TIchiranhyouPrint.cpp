/*
 * Lets the user choose how to print the asset list. options reads the three radio groups into
 * AssetListOptions. Button1Click sends each style down its own path. Style 4 writes a workbook and
 * opens it. Styles 5 and 6 lay out the statement report. Styles 0 to 3 lay out the asset list
 * report using mode-0 header captions. Every path leaves the dialog open.
 */
#include "reports/forms/TIchiranhyouPrint.h"

#include "export/ExportSettings.h"
#include "export/GridWorkbook.h"
#include "lib/Dialogs.h"
#include "platform/forms/ModalForms.h"
#include "platform/forms/RadioGroup.h"
#include "platform/report/ReportFonts.h"
#include "reports/LocationRefresh.h"
#include "reports/StatementReport.h"
#include "reports/forms/ReportRunner.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qpn {

TIchiranhyouPrint::TIchiranhyouPrint(ReportContext context, QWidget *parent)
    : QDialog(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("IchiranhyouPrint"));
    setWindowTitle(QStringLiteral("資産台帳一覧表"));
    RadioGroup1 = new RadioGroup(QString(),
                                 {QStringLiteral("汎用様式"), QStringLiteral("汎用様式（メモ付き）"),
                                  QStringLiteral("社会福祉法人様式"), QStringLiteral("社会福祉法人様式（２段表示）"),
                                  QStringLiteral("エクセル出力"), QStringLiteral("移行時調整様式（社福23年度基準）"),
                                  QStringLiteral("社福対応　別紙3（⑧）")},
                                 this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    Label1 = new QLabel(QStringLiteral("別紙１を作成する場合は初期設定メニューの科目登録で区分を設定してください。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("background: #ffffe0; padding: 4px;"));
    RadioGroup3 = new RadioGroup(QStringLiteral("整列"), {QStringLiteral("日付順"), QStringLiteral("登録番号順")}, this);
    RadioGroup3->setObjectName(QStringLiteral("RadioGroup3"));
    RadioGroup3->setItemIndex(0);
    RadioGroup4 = new RadioGroup(QStringLiteral("改ページ"), {QStringLiteral("する"), QStringLiteral("しない")}, this);
    RadioGroup4->setObjectName(QStringLiteral("RadioGroup4"));
    RadioGroup4->setItemIndex(0);
    Button1 = new QPushButton(QStringLiteral("印刷実行"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Nothing is selected in RadioGroup1 at first, so printing stays disabled until a style is
    // clicked. The connection below enables the button once itemIndex is 0 or more.
    Button1->setEnabled(false);
    CloseButton = new QPushButton(QStringLiteral("閉じる"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addWidget(Label1);
    layout->addWidget(RadioGroup3);
    layout->addWidget(RadioGroup4);
    layout->addWidget(Button1);
    layout->addWidget(CloseButton);

    connect(RadioGroup1, &RadioGroup::clicked, this, [this] { Button1->setEnabled(RadioGroup1->itemIndex() >= 0); });
    connect(Button1, &QPushButton::clicked, this, &TIchiranhyouPrint::Button1Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TIchiranhyouPrint::Execute(ReportContext context, QWidget *parent)
{
    TIchiranhyouPrint form(std::move(context), parent);
    ExecModal(form);
}

AssetListOptions TIchiranhyouPrint::options() const
{
    AssetListOptions options;
    // The style is the raw index of RadioGroup1 and is -1 when no style is chosen. Button1Click
    // compares it against 4 and 5 directly.
    options.style = RadioGroup1->itemIndex();
    // Any index other than 1, including none, sorts by date.
    options.order = RadioGroup3->itemIndex() == 1 ? AssetListQuery::Order::ByNumber : AssetListQuery::Order::ByDate;
    // Index 0 (する) turns the page break on, and anything else turns it off.
    options.pageBreak = RadioGroup4->itemIndex() == 0;
    return options;
}

void TIchiranhyouPrint::Button1Click()
{
    const AssetListOptions run = options();
    // A style of -1 means nothing is chosen, so there is nothing to print.
    if (run.style < 0)
        return;
    Button1->setEnabled(false);
    // The button comes back however the run ends, so the user can run again.
    const auto enable = qScopeGuard([this] { Button1->setEnabled(true); });
    if (run.style == 4) {
        runWorkbook(run);
        return;
    }
    if (run.style >= 5) {
        runStatement(run);
        return;
    }
    // The closure copies the header, the database and the options, so a relayout after a page
    // setup uses the same values and does not touch the form.
    const ReportHeader header = m_context.header(0);
    const QString database = m_context.dataDatabase;
    ReportRunner::preview(
        QStringLiteral("資産台帳一覧表を作成中"),
        [run, header, database](const report::ReportPageSetup *setup, const report::ReportProgress &progress) {
            report::ReportTemplate t = AssetListReport::makeTemplate(run);
            if (setup)
                t.page = *setup;
            report::ReportFonts fonts;
            // The asset list fetch takes no progress, so only the layout can be cancelled here.
            return report::ReportLayout::run(t, AssetListReport::fetch(database, header, run.order), fonts, progress);
        },
        this);
}

void TIchiranhyouPrint::runStatement(const AssetListOptions &options)
{
    StatementOptions run;
    run.style = options.style;
    run.order = options.order;
    run.pageBreak = options.pageBreak;
    // The subsidy residual is read from the base database once per click. The closure keeps that
    // value, so a relayout does not read it again.
    run.subsidyResidual = StatementReport::readSubsidyResidual(m_context.baseDatabase);
    // Every asset takes its department's location before the statement is
    // laid out, whether or not it is then printed.
    if (run.style == 6)
        LocationRefresh::run(m_context.dataDatabase);
    // The statement uses header mode -1, which keeps the formats in force, while the generic
    // styles above ask for mode 0.
    const ReportHeader header = m_context.header(-1);
    const QString database = m_context.dataDatabase;
    ReportRunner::preview(
        QStringLiteral("資産台帳一覧表を作成中"),
        [run, header, database](const report::ReportPageSetup *setup, const report::ReportProgress &progress) {
            report::ReportTemplate t = StatementReport::makeTemplate(run);
            if (setup)
                t.page = *setup;
            report::ReportFonts fonts;
            // This fetch shares the progress callback, so the cancel button can stop it before
            // layout begins.
            return report::ReportLayout::run(t, StatementReport::fetch(database, header, run, progress), fonts,
                                             progress);
        },
        this);
}

void TIchiranhyouPrint::runWorkbook(const AssetListOptions &options)
{
    // The workbook's path is derived from the export work file beside the application. It is
    // written again on each run.
    const QString path = GridWorkbook::workbookPathFor(ExportWorkFilePath(QCoreApplication::applicationDirPath()));
    try {
        AssetListReport::writeWorkbook(m_context.dataDatabase, m_context.header(-1), options.order, path);
    } catch (const std::exception &error) {
        MessageDlg(QStringLiteral("Ｅｘｃｅｌ出力中にエラーが発生しました。\r\n") + QString::fromUtf8(error.what()),
                   DialogKind::Error, {DialogButton::Ok});
        return;
    }
    // If no opener is set, or the opener returns false, the message ends with the path so the
    // finished file can still be found.
    if (!m_context.openWorkbook || !m_context.openWorkbook(path))
        MessageDlg(QStringLiteral("Ｍｉｃｒｏｓｏｆｔ Ｅｘｃｅｌ が見つかりません。\r\n\r\nインストール後、再起動して下さい。\r\n") + path,
                   DialogKind::Error, {DialogButton::Ok});
}

} // namespace qpn
