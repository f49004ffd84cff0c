#pragma once

#include "engine/Query.h"
#include "engine/Table.h"
#include "register/AssetEntryCaptions.h"
#include "register/AssetEntryFlow.h"
#include "register/AssetEntrySession.h"
#include "register/AssetOperations.h"
#include "lib/ShownNotices.h"

#include <QDialog>
#include <QHash>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QWidget;

namespace qpn
{

class BoundEdit;
class DepreciableReturnFields;
class LookupComboBox;
class RadioGroup;
class TLibEdit;
class TLibXGrid;
class YearChart;

// 資産登録: the asset register's working window. The entry page shows one
// asset with its year rows and current figures; further pages list, search
// and exchange the assets. Every change to the data goes through
// AssetOperations; the window reads controls, calls it and shows the result.
// A change still being typed is written before the asset is left, so moving,
// jumping, searching, switching pages and importing never lose it; closing
// asks whether to keep it.
class Tinput : public QDialog
{
    Q_OBJECT

public:
    // database: the data folder (handle or path); baseDatabase: where HeadM lives.
    explicit Tinput(const QString &database = QStringLiteral("AAA"),
                    const QString &baseDatabase = QStringLiteral("WWW"), QWidget *parent = nullptr);
    ~Tinput() override;
    // Prints the ledger sheet of one registration number, the schedule from
    // the current fiscal year or from purchase; the program supplies it (the
    // report forms build apart from this window).
    using LedgerPrint = std::function<void(int id, bool fromCurrentYear, QWidget *parent)>;
    static int Execute(QWidget *parent = nullptr, LedgerPrint ledgerPrint = {});
    // 単票印刷 is enabled once a print is given.
    void setLedgerPrint(LedgerPrint ledgerPrint);

    AssetOperations &operations() { return *m_operations; }
    AssetEntrySession &session() { return *m_session; }
    // The control of a flow field (for tests and the focus table).
    QWidget *control(EntryField field) const { return m_flow.value(field); }
    BoundEdit *edit(const QString &fieldName) const;

    // Top band.
    QWidget *DBNavigator1 = nullptr;
    std::array<QToolButton *, 5> NavButtons{}; // first, prior, next, last, edit
    QLabel *LabelMode = nullptr;
    QLabel *LabelPosition = nullptr;
    QPushButton *Button4 = nullptr;    // 計算＆登録
    QPushButton *Button5 = nullptr;    // レコード削除
    QPushButton *Button8 = nullptr;    // 複写
    QWidget *Panel1 = nullptr;         // 新規追加 and the jump box
    QPushButton *BitBtn3 = nullptr;    // 新規追加
    QLineEdit *Edit1 = nullptr;        // ジャンプ
    QWidget *Panel2 = nullptr;         // print and close
    QPushButton *Button6 = nullptr;    // 単票印刷
    QPushButton *BitBtn1 = nullptr;    // close
    RadioGroup *RadioGroup5 = nullptr; // 過年度帳簿価額の保護
    RadioGroup *RadioGroup3 = nullptr; // 一覧表の表示

    QTabWidget *PageControl1 = nullptr;

    // Entry page, left group.
    QTabWidget *PageControl2 = nullptr; // 減価償却 / 国庫補助金
    TLibXGrid *DBGrid1 = nullptr;
    TLibXGrid *DBGrid2 = nullptr;
    QTabWidget *PageControl3 = nullptr; // the 当年度 tab
    QStackedWidget *FiguresPanel = nullptr;
    QLabel *LabelPM2 = nullptr;
    QLabel *LabelPM1 = nullptr;
    QLabel *LabelPM4 = nullptr;
    QLabel *LabelPM3 = nullptr;
    YearChart *Chart1 = nullptr;

    // Entry page, right group.
    QWidget *GroupRight = nullptr;
    RadioGroup *RadioGroup1 = nullptr; // 償却方法
    RadioGroup *RadioGroup2 = nullptr; // 初年度の償却
    TLibEdit *LibEdit1 = nullptr;      // 期首簿価の変更 (depreciation)
    TLibEdit *LibEdit2 = nullptr;      // 期首簿価の変更 (subsidy)
    QWidget *PanelResidual = nullptr;
    QWidget *PanelMemorandum = nullptr;
    QWidget *PanelPartial = nullptr;
    DepreciableReturnFields *GroupReturn = nullptr; // 償却資産申告

    // List page.
    TLibXGrid *DBGrid3 = nullptr;
    QPushButton *ButtonListExcel = nullptr;

    // Search page.
    QLineEdit *EditSearchName = nullptr;
    LookupComboBox *ComboSearchBumon = nullptr;
    QCheckBox *CheckAllBumon = nullptr;
    LookupComboBox *ComboSearchKamoku = nullptr;
    QCheckBox *CheckAllKamoku = nullptr;
    QCheckBox *CheckIncludeDisposed = nullptr; // 廃棄を含む
    QCheckBox *CheckDisposedOnly = nullptr;    // 廃棄のみ
    QPushButton *ButtonSearch = nullptr;       // 実　行
    QLineEdit *EditCount = nullptr;            // 件数
    QHash<QString, QLineEdit *> SearchSums;    // by column
    QPushButton *ButtonSearchExcel = nullptr;
    TLibXGrid *DBGrid4 = nullptr;

    // CSV page.
    QPushButton *ButtonCsvOut = nullptr;  // ＣＳＶ出力
    QPushButton *ButtonCsvIn = nullptr;   // ＣＳＶ入力
    QPushButton *ButtonCsvOut2 = nullptr; // ＣＳＶ出力２

    // Handlers.
    void FormActivate();
    void Button4Click();
    void Button5Click();
    void Button8Click();
    void Button6Click();
    void BitBtn3Click();
    void Edit1Enter();
    void NavigatorClick(int button);
    void RadioGroup1Click();
    void RadioGroup3Click();
    void ButtonSearchClick();
    void DBGrid4DblClick();
    void ButtonCsvOutClick(bool joined);
    void ButtonCsvInClick();

    // Writes a change still being typed and posts the shown asset's pending
    // edit; false (the message shown, the focus back in the field) when it fails.
    bool saveTyping();
    // The same without saving the asset row: the typed values stand in it.
    bool commitTyping();

    // Escape closes through closeEvent too, so its question is never skipped.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LedgerPrint m_ledgerPrint;
    void startEntry(void (AssetOperations::*start)());
    void buildTopBand(QWidget *band);
    QWidget *buildEntryPage();
    QWidget *buildLeftGroup();
    QWidget *buildRightGroup();
    QWidget *buildListPage();
    QWidget *buildSearchPage();
    QWidget *buildCsvPage();
    BoundEdit *addEdit(const QString &field, const QString &caption, QWidget *parent);
    LookupComboBox *addLookup(const QString &objectName, engine::Table &list,
                              const QString &nameField, const QString &codeField, QWidget *parent);
    void addFlow(EntryField field, QWidget *control);

    void assetMoved();
    void showAsset();
    void applyFormats();
    void refreshEdits();
    void refreshFigures();
    void refreshChart();
    void applyVisibility();
    void applyMode();
    bool pendingChange() const;
    void discardTyping();
    void pageChanging(int page);
    void searchAllChanged();
    EntryFlowState flowState() const;
    std::optional<EntryField> flowFieldOf(QObject *watched) const;

    QString m_database;
    QString m_baseDatabase;
    ShownNotices m_notices; // the operations' messages and questions, through the dialog seam
    std::unique_ptr<AssetOperations> m_operations;
    std::unique_ptr<AssetEntrySession> m_session;
    std::array<std::unique_ptr<engine::Table>, 6> m_lists; // kamoku, Bumon, Ukeire, Master1..3
    engine::Query m_searchResult;
    AssetEntryCaptions m_captions;
    QList<BoundEdit *> m_edits;
    QHash<EntryField, QWidget *> m_flow;
    QHash<QString, LookupComboBox *> m_lookups; // by code field
    QHash<QString, QLineEdit *> m_figures;      // by column
    QList<QWidget *> m_dropOnEnter;
    int m_page = 0;
    int m_shownRow = -2;
    bool m_activated = false;
    bool m_showing = false;
    bool m_searchEditing = false;
    bool m_chartPending = false;
};

} // namespace qpn
