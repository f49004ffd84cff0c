/*
 * Tests the change-history form over a register whose change log gets five extra entries, written
 * straight into the log file in SetUp with each hash chained to the one before. The fixture's
 * ReportContext points the form at the test folder and records the workbook path instead of
 * opening it. The tests cover the grid's newest-first listing, its count and its hash column,
 * selection by Tokyo-day period, asset number, operation and user, and refusal of a bad date. They
 * also cover verification of the hash chain after one stored value is edited, CSV and Excel export
 * with the record each export leaves in the log, and the print preview of the current selection.
 * Entry numbers are written relative to whatever the register logged on its own.
 */
#include "app/forms/TRireki.h"

#include "app/forms/ChoiceBox.h"
#include "engine/ChangeLogRecord.h"
#include "engine/DbHandle.h"
#include "export/CsvFile.h"
#include "export/forms/TLibXGrid.h"
#include "platform/forms/ReportPreview.h"
#include "store/ChangeLog.h"
#include "tests/app/forms/AppFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedModals.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace qpn {
namespace {

// One log entry to append; the column defaults to 品名 and the before and after values default to
// empty.
struct Entry
{
    const char *utc; // Nichiji
    const char *user;
    const char *operation;
    const char *key;
    const char *column = "品名";
    const char *before = "";
    const char *after = "";
};

// Tokyo days: 2025-06-01T15:00Z is already 2 June there.
const Entry Log[] = {
    {"2025-05-31T14:59:59.000Z", "sato", "初期設定", "", "meisyou", "", "テスト会"},
    {"2025-05-31T15:00:00.000Z", "tanaka", "資産登録", "ID=12", "品名", "", "机"},
    {"2025-06-01T03:00:00.000Z", "tanaka", "資産登録", "ID=120", "品名", "", "椅子"},
    {"2025-06-01T14:59:59.999Z", "sato", "一括更新計算", "ID=12", "daicyoB", "3 行", "4 行"},
    {"2025-06-01T15:00:00.000Z", "sato", "資産登録", "ID=12,Sub=3", "償却額変更", "0", "1000"},
};

// Builds the register once per test, appends Log, and requires every window to be closed again
// when the test ends.
class TRirekiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::MakeRegister(m_folder.path(), {{QStringLiteral("meisyou"), QStringLiteral("社会福祉法人テスト会")}});
        // The register's own entries are counted before appending, so that n(k) can address the
        // test's entries whatever the register wrote first.
        m_before = static_cast<qint64>(store::ReadChangeLog(data(), {}).size());
        for (const Entry &e : Log)
            addEntry(e);
    }
    // A top-level window still visible at this point fails the test and is named in the failure.
    void TearDown() override
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(widget->isVisible()) << widget->objectName().toStdString();
    }

    QString data() const { return m_folder.filePath(QStringLiteral("QPNdata")); }
    ReportContext context() const
    {
        ReportContext c;
        c.dataDatabase = data();
        c.baseDatabase = m_folder.path();
        // The header is read fresh from the base folder on each call; the int argument is ignored.
        c.header = [this](int) { return ReportHeader::read(m_folder.path()); };
        // The path is recorded and success is reported, so the Excel export can be checked without
        // launching anything.
        c.openWorkbook = [this](const QString &path) {
            m_opened = path;
            return true;
        };
        return c;
    }
    // Appends an entry after the log's last one, chained with the log's own
    // hash, through a raw connection (the program never writes the log so).
    void addEntry(const Entry &e) const
    {
        const std::vector<store::ChangeLogEntry> existing = store::ReadChangeLog(data(), {});
        engine::changelog::Record record;
        // Numbering continues from the last entry, or starts at 1 when the log is empty.
        record.number = existing.empty() ? 1 : existing.back().number + 1;
        record.time = QString::fromUtf8(e.utc);
        record.user = QString::fromUtf8(e.user);
        record.computer = QStringLiteral("pc1");
        record.program = QStringLiteral("QPN2 test");
        record.operation = QString::fromUtf8(e.operation);
        // Entries with a key are logged against daicyoA and the others against HeadM.
        record.table = *e.key ? QStringLiteral("daicyoA") : QStringLiteral("HeadM");
        record.key = QString::fromUtf8(e.key);
        record.column = QString::fromUtf8(e.column);
        record.before = QString::fromUtf8(e.before);
        record.after = QString::fromUtf8(e.after);
        // The hash chains from the previous entry's hash, or from a null QString for the first
        // entry.
        record.hash = engine::changelog::ComputeHash(existing.empty() ? QString() : existing.back().hash, record);
        // QString::arg takes at most nine strings per call, so the first call fills %1, the
        // nine-string call fills %2 to %10, and the last call fills %11 and %12.
        rawLog(QStringLiteral("INSERT INTO Rireki VALUES (%1, '%2', '%3', '%4', '%5', '%6', '%7', '%8', '%9', '%10', '%11', '%12')")
                   .arg(record.number)
                   .arg(record.time, record.user, record.computer, record.program, record.operation, record.table,
                        record.key, record.column, record.before)
                   .arg(record.after, record.hash));
    }
    void rawLog(const QString &sql) const
    {
        // Opens Rireki.DAT inside the data folder directly, bypassing the program's own logging.
        engine::DbHandle db(QDir(data()).filePath(QStringLiteral("Rireki.DAT")));
        engine::TrustedWrites trusted(db);
        db.exec(sql);
    }
    // Entries the register wrote on its own before the test's (its start).
    qint64 m_before = 0;

    // The number of the test's k-th entry.
    QString n(int k) const { return QString::number(m_before + k); }
    // The 番号 column of the grid, top to bottom.
    static QStringList numbers(const TRireki &form)
    {
        QStringList shown;
        // The grid's model is read so that the list reflects the current selection.
        const DatasetModel *model = form.DBGrid1->datasetModel();
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->cellText(row, 0);
        return shown;
    }

    test::WorkingFolder m_folder;
    mutable QString m_opened;
};

TEST_F(TRirekiTest, ShowsEveryEntryNewestFirstAndSelectsByPeriodNumberOperationAndUser)
{
    TRireki form(context());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("変更履歴"));
    // Newest first: the test's fifth entry is on top.
    EXPECT_EQ(numbers(form).mid(0, 5), (QStringList{n(5), n(4), n(3), n(2), n(1)}));
    EXPECT_EQ(numbers(form).size(), m_before + 5);
    EXPECT_EQ(form.LabelCount->text(), QStringLiteral("%1 件").arg(m_before + 5));
    EXPECT_EQ(form.DBGrid1->datasetModel()->headerData(10, Qt::Horizontal).toString(), QStringLiteral("ハッシュ"));
    // The top entry's 15:00Z on 1 June is shown in Tokyo time as 00:00 on 2 June.
    EXPECT_EQ(form.DBGrid1->datasetModel()->cellText(0, 1), QStringLiteral("2025/06/02 00:00:00"));
    EXPECT_EQ(form.DBGrid1->datasetModel()->cellText(0, 10), store::ReadChangeLog(data(), {}).back().hash);
    // The lists are read when one is first opened; both are filled then.
    EXPECT_EQ(form.ComboUser->count(), 1);
    // Opening the operation list fills both lists.
    form.ComboOperation->showPopup();
    form.ComboOperation->hidePopup();
    for (const auto &[box, wanted] : {std::pair{static_cast<QComboBox *>(form.ComboOperation), QStringList{"一括更新計算", "初期設定", "資産登録"}},
                                      std::pair{static_cast<QComboBox *>(form.ComboUser), QStringList{"sato", "tanaka"}}}) {
        QStringList offered;
        for (int i = 0; i < box->count(); ++i)
            offered << box->itemText(i);
        // 資産登録 occurs in three entries but is offered once, after the blank item that means any
        // value.
        EXPECT_EQ(offered.first(), QString()) << "any comes first";
        for (const QString &value : wanted)
            EXPECT_EQ(offered.count(value), 1) << value.toStdString();
    }

    // Each case sets all five fields, where empty means no condition, and lists the test entries
    // expected in newest-first order.
    const struct
    {
        const char *name;
        const char *from = "";
        const char *to = "";
        const char *asset = "";
        const char *operation = "";
        const char *user = "";
        std::vector<int> shown;
    } cases[] = {
        {"one Tokyo day, both ends included", "2025/06/01", "2025/06/01", "", "", "", {4, 3, 2}},
        {"from a day on", "2025/6/2", "2025/12/31", "", "", "", {5}},
        {"up to a day", "", "2025/05/31", "", "", "", {1}},
        {"an asset's number, not one that starts with it", "", "", "12", "", "", {5, 4, 2}},
        {"an operation", "", "", "", "資産登録", "", {5, 3, 2}},
        {"a user and an operation", "", "", "", "資産登録", "sato", {5}},
        {"nothing matches", "2024/01/01", "2024/12/31", "", "", "", {}},
    };
    for (const auto &c : cases) {
        form.EditFrom->setText(QString::fromUtf8(c.from));
        form.EditTo->setText(QString::fromUtf8(c.to));
        form.EditAsset->setText(QString::fromUtf8(c.asset));
        form.ComboOperation->setEditText(QString::fromUtf8(c.operation));
        form.ComboUser->setEditText(QString::fromUtf8(c.user));
        form.ButtonShow->click();
        QStringList expected;
        for (const int k : c.shown)
            expected << n(k);
        EXPECT_EQ(numbers(form), expected) << c.name;
        // The label counts the selection, while the print counts the whole log.
        EXPECT_EQ(form.LabelCount->text(), QStringLiteral("%1 件").arg(c.shown.size())) << c.name;
    }

    // Enter in a selection field shows the selection.
    form.ComboOperation->setEditText(QString());
    form.ComboUser->setEditText(QString());
    form.EditFrom->clear();
    form.EditTo->clear();
    form.EditAsset->setText(QStringLiteral("120"));
    // Pressing Return in the asset field shows the selection just as the button does.
    QTest::keyClick(form.EditAsset, Qt::Key_Return);
    EXPECT_EQ(numbers(form), QStringList{n(3)});
    form.EditAsset->clear();

    // A refused selection says why through the seam and keeps what is shown.
    form.EditFrom->setText(QStringLiteral("2025/06/02"));
    form.EditTo->setText(QStringLiteral("2025/06/02"));
    form.ButtonShow->click();
    // Created after the valid show, so that only the refusal is captured.
    ScriptedDialogs dialogs;
    form.EditFrom->setText(QStringLiteral("2025/13/01"));
    form.ButtonShow->click();
    // Month 13 is refused with a message naming the field and the text as typed.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("【期間（自）】「2025/13/01」は正しい日付ではありません。")});
    EXPECT_EQ(numbers(form), QStringList{n(5)});
    EXPECT_EQ(form.LabelCount->text(), QStringLiteral("1 件"));
}

TEST_F(TRirekiTest, VerifyChecksTheWholeLogAndNamesTheFirstEntryChangedThroughTheSeam)
{
    TRireki form(context());
    // The selection is narrowed to one entry, yet verification still covers the whole log.
    form.EditAsset->setText(QStringLiteral("120"));
    form.ButtonShow->click();
    ScriptedDialogs dialogs;
    form.ButtonVerify->click();
    const QString last = store::ReadChangeLog(data(), {}).back().hash;
    ASSERT_EQ(dialogs.messages().size(), 1);
    // The message reports the whole log's entry count and the last hash.
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("%1 件の変更履歴を確認しました。末尾 %2").arg(m_before + 5).arg(last));
    EXPECT_EQ(dialogs.messages()[0].kind, DialogKind::Information);

    // A value typed over in the file: the chain breaks at that entry, whatever is selected.
    rawLog(QStringLiteral("UPDATE Rireki SET Ato = '机（書き換え）' WHERE No = %1").arg(m_before + 2));
    form.ButtonVerify->click();
    ASSERT_EQ(dialogs.messages().size(), 2);
    // The first entry whose stored hash no longer matches is named.
    EXPECT_EQ(dialogs.messages()[1].text,
              QStringLiteral("変更履歴に不整合があります。番号【%1】以降の記録が変更されています。").arg(m_before + 2));
    EXPECT_EQ(dialogs.messages()[1].kind, DialogKind::Error);
}

TEST_F(TRirekiTest, ExportsAndPrintsWhatTheGridShows)
{
    TRireki form(context());
    // This selects the entries of the test's second user, which are entries 2 and 3.
    form.ComboUser->setEditText(QStringLiteral("tanaka"));
    form.ButtonShow->click();
    const std::vector<store::ChangeLogEntry> log = store::ReadChangeLog(data(), {});

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("log.csv"));
    ScriptedDialogs dialogs;
    // The save dialog is answered with csv.
    dialogs.answerSaveFile(csv);
    form.ButtonCsv->click();
    // Lines end in CRLF: the header plus two rows.
    const QStringList lines = CsvFile::read(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("\"番号\",\"日時\",\"利用者\""))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("椅子"))) << lines[1].toStdString();
    // The second row is entry 2, whose hash is at zero-based index m_before + 1.
    EXPECT_TRUE(lines[2].contains(log[m_before + 1].hash)) << lines[2].toStdString();

    // The Excel file is written beside ExportFileName with the extension .xlsx and is then passed
    // to openWorkbook.
    form.DBGrid1->settings().ExportFileName = dir.filePath(QStringLiteral("TMP$$$.CSV"));
    form.ButtonExcel->click();
    EXPECT_EQ(m_opened, dir.filePath(QStringLiteral("TMP$$$.xlsx")));
    EXPECT_TRUE(QFile::exists(m_opened));

    // Each export is on the record, naming its file.
    const std::vector<store::ChangeLogEntry> after = store::ReadChangeLog(data(), {});
    // Each export appends one entry to the log.
    ASSERT_EQ(after.size(), log.size() + 2);
    for (const auto &[e, caption, file] : {std::tuple{after[log.size()], "ＣＳＶ出力", csv},
                                           std::tuple{after[log.size() + 1], "エクセル出力", m_opened}}) {
        EXPECT_EQ(e.operation, QStringLiteral("変更履歴"));
        EXPECT_EQ(e.table, QString());
        EXPECT_EQ(e.column, QString::fromUtf8(caption));
        EXPECT_EQ(e.after, file);
    }

    // The ReportPreview modal is handled here when it opens.
    ScriptedModals modals;
    modals.expect(QStringLiteral("ReportPreview"), [&](QDialog &dialog) {
        const auto &preview = static_cast<ReportPreview &>(dialog);
        const report::ReportDocument &doc = preview.document();
        EXPECT_EQ(doc.title(), QStringLiteral("変更履歴"));
        EXPECT_FALSE(doc.findText(QStringLiteral("条件：利用者 tanaka")).empty());
        // Zero-based index m_before + 2 is the test's entry 3, and m_before + 3 is entry 4, which
        // belongs to the other user.
        EXPECT_FALSE(doc.findText(log[m_before + 2].hash).empty()) << "tanaka's entry";
        EXPECT_TRUE(doc.findText(log[m_before + 3].hash).empty()) << "sato's entry is not selected";
        // m_before + 7 counts the five appended entries plus the two export entries.
        EXPECT_FALSE(doc.findText(QStringLiteral("%1 件").arg(m_before + 7)).empty()) << "the whole log's count";
        // Rejecting the preview closes it, so TearDown finds no visible window.
        dialog.reject();
    });
    form.ButtonPrint->click();
    // Zero pending means the expected preview did open.
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace qpn
