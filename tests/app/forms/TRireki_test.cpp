#include "app/forms/TRireki.h"
#include "engine/Query.h"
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

#include <gtest/gtest.h>

namespace qpn {
namespace {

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

class TRirekiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::MakeRegister(m_folder.path(), {{QStringLiteral("meisyou"), QStringLiteral("社会福祉法人テスト会")}});
        qint64 number = 0;
        for (const Entry &e : Log)
            addEntry(++number, e);
    }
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
        c.header = [this](int) { return ReportHeader::read(m_folder.path()); };
        c.openWorkbook = [this](const QString &path) {
            m_opened = path;
            return true;
        };
        return c;
    }
    void addEntry(qint64 number, const Entry &e) const
    {
        engine::Query query;
        query.setDatabaseName(data());
        query.setSql(QStringLiteral("SELECT * FROM Rireki WHERE No < 0"));
        try {
            query.open();
        } catch (const std::exception &) {
            query.setSql(QStringLiteral(
                "CREATE TABLE Rireki (No INTEGER, Nichiji MEMO, Riyousha MEMO, Tanmatsu MEMO, Program MEMO, Sousa MEMO,"
                " TableName MEMO, KeyText MEMO, Koumoku MEMO, Mae MEMO, Ato MEMO, Hash MEMO, PRIMARY KEY (No))"));
            query.execSql();
        }
        query.setSql(QStringLiteral("INSERT INTO Rireki (No, Nichiji, Riyousha, Tanmatsu, Program, Sousa, TableName,"
                                    " KeyText, Koumoku, Mae, Ato, Hash) VALUES (:N, :T, :U, 'pc1', 'QPN2', :O,"
                                    " :TB, :K, :C, :B, :A, :H)"));
        query.setParam(QStringLiteral("N"), number);
        query.setParam(QStringLiteral("T"), QString::fromUtf8(e.utc));
        query.setParam(QStringLiteral("U"), QString::fromUtf8(e.user));
        query.setParam(QStringLiteral("O"), QString::fromUtf8(e.operation));
        query.setParam(QStringLiteral("TB"), *e.key ? QStringLiteral("daicyoA") : QStringLiteral("HeadM"));
        query.setParam(QStringLiteral("K"), QString::fromUtf8(e.key));
        query.setParam(QStringLiteral("C"), QString::fromUtf8(e.column));
        query.setParam(QStringLiteral("B"), QString::fromUtf8(e.before));
        query.setParam(QStringLiteral("A"), QString::fromUtf8(e.after));
        query.setParam(QStringLiteral("H"), QStringLiteral("hash%1").arg(number));
        query.execSql();
    }
    // The 番号 column of the grid, top to bottom.
    static QStringList numbers(const TRireki &form)
    {
        QStringList shown;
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
    EXPECT_EQ(numbers(form), (QStringList{"5", "4", "3", "2", "1"}));
    EXPECT_EQ(form.LabelCount->text(), QStringLiteral("5 件"));
    EXPECT_EQ(form.DBGrid1->datasetModel()->headerData(10, Qt::Horizontal).toString(), QStringLiteral("ハッシュ"));
    EXPECT_EQ(form.DBGrid1->datasetModel()->cellText(0, 1), QStringLiteral("2025/06/02 00:00:00"));
    const auto items = [](const QComboBox *box) {
        QStringList all;
        for (int i = 0; i < box->count(); ++i)
            all << box->itemText(i);
        return all;
    };
    EXPECT_EQ(items(form.ComboOperation), (QStringList{"", "一括更新計算", "初期設定", "資産登録"}));
    EXPECT_EQ(items(form.ComboUser), (QStringList{"", "sato", "tanaka"}));

    const struct
    {
        const char *name;
        const char *from = "";
        const char *to = "";
        const char *asset = "";
        const char *operation = "";
        const char *user = "";
        QStringList shown;
    } cases[] = {
        {"one Tokyo day, both ends included", "2025/06/01", "2025/06/01", "", "", "", {"4", "3", "2"}},
        {"from a day on", "2025/6/2", "", "", "", "", {"5"}},
        {"up to a day", "", "2025/05/31", "", "", "", {"1"}},
        {"an asset's number, not one that starts with it", "", "", "12", "", "", {"5", "4", "2"}},
        {"an operation", "", "", "", "資産登録", "", {"5", "3", "2"}},
        {"a user and an operation", "", "", "", "資産登録", "sato", {"5"}},
        {"nothing matches", "2024/01/01", "2024/12/31", "", "", "", {}},
    };
    for (const auto &c : cases) {
        form.EditFrom->setText(QString::fromUtf8(c.from));
        form.EditTo->setText(QString::fromUtf8(c.to));
        form.EditAsset->setText(QString::fromUtf8(c.asset));
        form.ComboOperation->setEditText(QString::fromUtf8(c.operation));
        form.ComboUser->setEditText(QString::fromUtf8(c.user));
        form.ButtonShow->click();
        EXPECT_EQ(numbers(form), c.shown) << c.name;
        EXPECT_EQ(form.LabelCount->text(), QStringLiteral("%1 件").arg(c.shown.size())) << c.name;
    }

    // A refused selection says why through the seam and keeps what is shown.
    form.EditFrom->setText(QStringLiteral("2025/06/02"));
    form.EditTo->clear();
    form.ButtonShow->click();
    ScriptedDialogs dialogs;
    form.EditFrom->setText(QStringLiteral("2025/13/01"));
    form.ButtonShow->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("【期間（自）】「2025/13/01」は正しい日付ではありません。")});
    EXPECT_EQ(numbers(form), QStringList{"5"});
    EXPECT_EQ(form.LabelCount->text(), QStringLiteral("1 件"));
}

TEST_F(TRirekiTest, VerifyShowsTheVerificationOfTheWholeLogThroughTheSeam)
{
    TRireki form(context());
    form.EditAsset->setText(QStringLiteral("120"));
    form.ButtonShow->click();
    ScriptedDialogs dialogs;
    form.ButtonVerify->click();
    const store::ChangeLogVerification expected = store::VerifyChangeLog(data());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().text, expected.message);
    EXPECT_EQ(dialogs.messages().first().kind, expected.ok ? DialogKind::Information : DialogKind::Error);
    EXPECT_EQ(expected.count, 5);
}

TEST_F(TRirekiTest, ExportsAndPrintsWhatTheGridShows)
{
    TRireki form(context());
    form.ComboUser->setEditText(QStringLiteral("tanaka"));
    form.ButtonShow->click();

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("log.csv"));
    ScriptedDialogs dialogs;
    dialogs.answerSaveFile(csv);
    form.ButtonCsv->click();
    const QStringList lines = CsvFile::read(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("\"番号\",\"日時\",\"利用者\""))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("椅子"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("hash2"))) << lines[2].toStdString();

    form.DBGrid1->settings().ExportFileName = dir.filePath(QStringLiteral("TMP$$$.CSV"));
    form.ButtonExcel->click();
    EXPECT_EQ(m_opened, dir.filePath(QStringLiteral("TMP$$$.xlsx")));
    EXPECT_TRUE(QFile::exists(m_opened));

    ScriptedModals modals;
    modals.expect(QStringLiteral("ReportPreview"), [](QDialog &dialog) {
        const auto &preview = static_cast<ReportPreview &>(dialog);
        const report::ReportDocument &doc = preview.document();
        EXPECT_EQ(doc.title(), QStringLiteral("変更履歴"));
        EXPECT_FALSE(doc.findText(QStringLiteral("条件：利用者 tanaka")).empty());
        EXPECT_FALSE(doc.findText(QStringLiteral("hash3")).empty());
        EXPECT_TRUE(doc.findText(QStringLiteral("hash4")).empty()) << "sato's entry is not selected";
        EXPECT_FALSE(doc.findText(QStringLiteral("5 件")).empty()) << "the whole log's count";
        dialog.reject();
    });
    form.ButtonPrint->click();
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace qpn
