/*
 * Tests the report run path: TIchiranhyouPrint and ListReportForms start a layout, and
 * ReportRunner shows it in ReportPreview, where the preview pages, searches, zooms, exports to
 * PDF, lays out again after page setup, and prints. context() replaces opening a workbook with a
 * recorder writing to m_opened, so the handoff to a spreadsheet program is observable without
 * launching one. TearDown checks that no test leaves a visible top-level window.
 */
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedModals.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/ReportPageSetupDialog.h"
#include "platform/forms/ReportPreview.h"
#include "engine/EngineError.h"
#include "reports/forms/ListReportForms.h"
#include "reports/forms/ReportRunner.h"
#include "reports/forms/TIchiranhyouPrint.h"
#include "tests/reports/ReportsFixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>

namespace qpn::test {
namespace {

class ReportFormsTest : public ReportsTest
{
protected:
    ReportContext context() const
    {
        ReportContext c;
        c.dataDatabase = data();
        c.baseDatabase = base();
        c.header = [this](int mode) { return header(mode); };
        // Returns true as if the program had opened the file; m_opened is mutable because
        // context() is const.
        c.openWorkbook = [this](const QString &path) {
            m_opened = path;
            return true;
        };
        return c;
    }
    void TearDown() override { EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() || allHidden()); }
    static bool allHidden()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                return false;
        return true;
    }
    mutable QString m_opened;
};

TEST_F(ReportFormsTest, TheFormRunsAStyleIntoThePreviewWhichPagesExportsAndCloses)
{
    add({1, 100, 1, 0, "first department"});
    add({2, 100, 2, 0, "second department"});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));

    TIchiranhyouPrint form(context());
    // Button1 stays disabled until a style is chosen.
    EXPECT_FALSE(form.Button1->isEnabled());
    EXPECT_TRUE(form.RadioGroup1->item(5)->isEnabled());
    EXPECT_TRUE(form.RadioGroup1->item(6)->isEnabled());
    EXPECT_EQ(form.RadioGroup3->itemIndex(), 0);
    EXPECT_EQ(form.RadioGroup4->itemIndex(), 0);
    form.RadioGroup1->item(0)->click();
    ASSERT_TRUE(form.Button1->isEnabled());

    ScriptedDialogs dialogs;
    dialogs.answerSaveFile(pdf);
    ScriptedModals modals;
    modals.expect(QStringLiteral("ReportPreview"), [&](QDialog &dialog) {
        auto &preview = static_cast<ReportPreview &>(dialog);
        // The handler runs while the run is still in progress, so Button1 is still disabled.
        EXPECT_FALSE(form.Button1->isEnabled()) << "disabled while the run lasts";
        ASSERT_EQ(preview.document().pageCount(), 2);
        EXPECT_EQ(preview.PageCountLabel->text(), QStringLiteral("/ 2"));
        // On the first page the previous-page button is disabled.
        EXPECT_FALSE(preview.PriorButton->isEnabled());
        preview.NextButton->click();
        EXPECT_EQ(preview.currentPage(), 1);
        EXPECT_EQ(preview.PageEdit->value(), 2);
        EXPECT_FALSE(preview.NextButton->isEnabled());
        preview.FirstButton->click();
        preview.FindEdit->setText(QStringLiteral("second department"));
        // The search jumps to index 1, the page holding department 2's asset.
        preview.FindButton->click();
        EXPECT_EQ(preview.currentPage(), 1);
        preview.setZoomText(QStringLiteral("200%"));
        EXPECT_DOUBLE_EQ(preview.zoom(), 2.0);
        // The PDF button uses the save answer queued above.
        preview.PdfButton->click();
        preview.CloseButton->click();
    });
    form.Button1Click();
    EXPECT_EQ(modals.pending(), 0);
    // Button1 is enabled again once the preview has closed.
    EXPECT_TRUE(form.Button1->isEnabled());
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(ReportFormsTest, PageWidthAndWholePageFitThePageToTheShownArea)
{
    // The fitting choices compare the zoom box's Japanese text; they fell to
    // the 10 % floor when that comparison failed.
    add({1, 100, 1, 0, "asset"});
    ScriptedModals modals;
    modals.expect(QStringLiteral("ReportPreview"), [&](QDialog &dialog) {
        auto &preview = static_cast<ReportPreview &>(dialog);
        // Showing the preview and activating its layout gives the viewport its real size before
        // any zoom is computed.
        preview.show();
        preview.layout()->activate();
        const QWidget *area = preview.findChild<QScrollArea *>()->viewport();
        // Logical DPI divided by 25.4 converts the page's millimetre size into pixels.
        const double dotsPerMm = preview.logicalDpiX() / 25.4;
        const QSizeF page = preview.document().page(0).size;
        preview.setZoomText(QStringLiteral("ページ幅"));
        // Page width is (viewport width − 8) divided by the page width in pixels; an 800 px
        // viewport at 96 dpi gives 792 / 793.7 ≈ 0.998.
        EXPECT_NEAR(preview.zoom(), (area->width() - 8) / (page.width() * dotsPerMm), 1e-9);
        preview.setZoomText(QStringLiteral("ページ全体"));
        // Whole page takes the smaller of the width ratio and the height ratio, so the full page
        // fits.
        EXPECT_NEAR(preview.zoom(),
                    std::min((area->width() - 8) / (page.width() * dotsPerMm),
                             (area->height() - 8) / (page.height() * dotsPerMm)),
                    1e-9);
        EXPECT_GT(preview.zoom(), 0.1);
        preview.CloseButton->click();
    });
    ListReportForms::TPshisandaicyo2C(context());
    EXPECT_EQ(modals.pending(), 0);
}

TEST_F(ReportFormsTest, AReportThatCannotBeLaidOutShowsItsMessageOnceAndNoPreview)
{
    ScriptedDialogs dialogs;
    ScriptedModals modals; // a preview opened here would be unscripted
    // The layout callback throws, so preview returns false.
    const bool shown = ReportRunner::preview(
        QStringLiteral("資産台帳一覧表"),
        [](const report::ReportPageSetup *, const report::ReportProgress &) -> report::ReportDocument {
            throw engine::EngineError(QStringLiteral("Table 'daicyoA' does not exist"));
        },
        nullptr);
    EXPECT_FALSE(shown);
    // The error is shown exactly once.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().kind, DialogKind::Error);
    EXPECT_EQ(dialogs.messages().first().text, QStringLiteral("Table 'daicyoA' does not exist"));
    EXPECT_EQ(modals.pending(), 0);
}

TEST_F(ReportFormsTest, PageSetupLaysTheReportOutAgainForThisRun)
{
    add({1, 100, 1, 0, "asset"});
    ScriptedModals modals;
    modals.expect(QStringLiteral("ReportPreview"), [&](QDialog &dialog) {
        auto &preview = static_cast<ReportPreview &>(dialog);
        EXPECT_EQ(preview.document().page(0).size, QSizeF(210, 297));
        modals.expect(QStringLiteral("ReportPageSetupDialog"), [](QDialog &setup) {
            auto &page = static_cast<ReportPageSetupDialog &>(setup);
            page.LandscapeButton->setChecked(true);
            page.accept();
        });
        preview.PageSetupButton->click();
        // Page setup lays the report out again in landscape.
        EXPECT_EQ(preview.document().page(0).size, QSizeF(297, 210));
        preview.CloseButton->click();
    });
    ListReportForms::TPshisandaicyo2C(context());
    EXPECT_EQ(modals.pending(), 0);
}

TEST_F(ReportFormsTest, PrintingPaintsTheChosenPagesOnThePrinter)
{
    add({1, 100, 1, 0, "first department"});
    add({2, 100, 2, 0, "second department"});
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    ScriptedModals modals;
    modals.expect(QStringLiteral("ReportPreview"), [&](QDialog &dialog) {
        auto &preview = static_cast<ReportPreview &>(dialog);
        modals.expect(QStringLiteral("QPrintDialog"), [&](QDialog &print) {
            // The printer of this test is a file: the second page only (set once
            // the dialog has taken its own choices into the printer).
            print.accept();
            QPrinter *printer = static_cast<QPrintDialog &>(print).printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(printed);
            printer->setPrintRange(QPrinter::PageRange);
            // Prints the range 2 to 2, counted 1-based.
            printer->setFromTo(2, 2);
        });
        preview.PrintButton->click();
        preview.CloseButton->click();
    });
    TIchiranhyouPrint form(context());
    form.RadioGroup1->item(0)->click();
    form.Button1Click();
    EXPECT_EQ(modals.pending(), 0);
    QProcess text;
    // pdftotext writes the PDF's text to stdout because of the "-" argument.
    text.start(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")});
    text.waitForFinished(30000);
    const QString printedText = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printedText.contains(QStringLiteral("second department"))) << printedText.toStdString();
    EXPECT_FALSE(printedText.contains(QStringLiteral("first department")));
}

TEST_F(ReportFormsTest, StyleFourHandsTheWorkbookToTheSpreadsheetProgram)
{
    add({1, 100, 1, 0, "asset"});
    TIchiranhyouPrint form(context());
    // Style 4 produces a workbook instead of a preview.
    form.RadioGroup1->item(4)->click();
    form.Button1Click();
    ASSERT_FALSE(m_opened.isEmpty());
    EXPECT_TRUE(m_opened.endsWith(QStringLiteral("TMP$$$.xlsx")));
    EXPECT_TRUE(QFile::exists(m_opened));
    // Removes the workbook so that it does not remain after the test.
    QFile::remove(m_opened);
}

} // namespace
} // namespace qpn::test
