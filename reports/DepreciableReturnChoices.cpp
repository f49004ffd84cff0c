/*
 * Backs the 償却資産申告 form: it maps the four prints to the list each one shows, picks the default tax
 * year and gathers the municipalities from departments and locations. Warning, filing, layout and
 * CSV are handed on to DepreciableReturnFiling and DepreciableReturnReport. The constructor cleans
 * the data folder path and reads the register once into m_assets. Only warning() uses that cached
 * copy, and only for unfiled years, so reload() must follow any change made to the register
 * elsewhere. Layout, CSV and filing are given just the folder and read the database themselves.
 */
#include "reports/DepreciableReturnChoices.h"

#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "reports/DepreciableReturnFiling.h"
#include "reports/DepreciableReturnReport.h"

#include <QDate>
#include <QDir>

#include <map>

namespace qpn {

QStringList DepreciableReturnChoices::PrintNames()
{
    return {QStringLiteral("種類別明細書（全資産用）"), QStringLiteral("種類別明細書（増加資産用）"),
            QStringLiteral("種類別明細書（減少資産用）"), QStringLiteral("総括表")};
}

QString DepreciableReturnChoices::PrintTitle(Print print)
{
    // QStringList::value gives an empty string for an index outside the list, so a Print value
    // beyond Summary gets an empty title.
    return PrintNames().value(print);
}

DepreciableList DepreciableReturnChoices::ListOf(Print print)
{
    // Summary shares the All mapping; any value not in the enum also falls through to All.
    switch (print) {
    case IncreasedAssets: return DepreciableList::Increase;
    case DecreasedAssets: return DepreciableList::Decrease;
    case AllAssets:
    case Summary: break;
    }
    return DepreciableList::All;
}

int DepreciableReturnChoices::DefaultYear(DateTime today)
{
    const QDate date = ToQDate(today);
    // For example, 15 January 2025 gives 2025, while 3 February 2025 and 20 December 2025 both
    // give 2026.
    return date.month() == 1 ? date.year() : date.year() + 1;
}

QString DepreciableReturnChoices::Municipality::caption() const
{
    // With no name the caption is the bare code.
    return name.isEmpty() ? code : QStringLiteral("%1（%2）").arg(name, code);
}

QString DepreciableReturnChoices::AllMunicipalities()
{
    return QStringLiteral("全市町村");
}

QList<DepreciableReturnChoices::Municipality> DepreciableReturnChoices::Municipalities(const QString &dataFolder)
{
    // The std::map keeps the codes sorted, which gives the by-code order. Departments are read
    // before locations, so a department's name wins when both name a code.
    std::map<QString, QString> byCode;
    const char *const statements[] = {"SELECT BsityosonCD AS CD, Bsityosonmei AS MEI FROM Bumon",
                                      "SELECT sityosonCD AS CD, sityosonmei AS MEI FROM kyoten"};
    for (const char *statement : statements) {
        engine::Query query;
        query.setDatabaseName(dataFolder);
        query.setSql(QString::fromUtf8(statement));
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            const QString code = query.fieldByName(QStringLiteral("CD")).asString().trimmed();
            // operator[] inserts an entry even for an empty code. A code whose name stays empty in
            // both tables is kept, and its caption is then the code alone.
            QString &name = byCode[code];
            if (!code.isEmpty() && name.isEmpty())
                name = query.fieldByName(QStringLiteral("MEI")).asString().trimmed();
        }
    }
    // Drops the entry that blank codes created, so no empty municipality is offered.
    byCode.erase(QString());
    QList<Municipality> list;
    for (const auto &[code, name] : byCode)
        list.append({code, name});
    return list;
}

DepreciableReturnChoices::DepreciableReturnChoices(const QString &dataFolder)
    : m_dataFolder(QDir::cleanPath(engine::Database::folderFor(dataFolder)))
{
    reload();
}

void DepreciableReturnChoices::reload()
{
    m_assets = DepreciableReturn::read(m_dataFolder);
}

QString DepreciableReturnChoices::warning(Print print, int year, const QString &municipality) const
{
    // A filed year prints its filed rows, whatever the register holds now.
    const DepreciableReturnFiling filing(m_dataFolder);
    // An unfiled year is judged from m_assets as last read, not from the register as it is now.
    const QList<DepreciableRow> rows = filing.IsFiled(year)
                                           ? filing.list(year, ListOf(print), municipality)
                                           : DepreciableReturn::list(m_assets, year, ListOf(print), municipality);
    return DepreciableReturnReport::unsetWarning(rows);
}

bool DepreciableReturnChoices::isFiled(int year) const
{
    return DepreciableReturnFiling(m_dataFolder).IsFiled(year);
}

QString DepreciableReturnChoices::FileQuestion(int year)
{
    return QStringLiteral("%1年度の償却資産申告を申告済みにします。以後、この年度は申告済みの内容のとおりに印刷され、"
                          "翌年度の前年前に取得したもの（イ）になります。よろしいですか？")
        .arg(year);
}

QString DepreciableReturnChoices::SameAsFiledMessage(int year)
{
    return QStringLiteral("%1年度は同じ内容で申告済みです。").arg(year);
}

QString DepreciableReturnChoices::FiledMessage(int year)
{
    return QStringLiteral("%1年度を申告済みにしました。").arg(year);
}

bool DepreciableReturnChoices::file(int year, bool replace) const
{
    DepreciableReturnFiling filing(m_dataFolder);
    // Without replace, an identical filing answers false and a differing one throws
    // FiledYearDiffers. With replace, File() overwrites unconditionally and the answer is always
    // true.
    if (!replace)
        return filing.FileUnlessChanged(year);
    filing.File(year);
    return true;
}

report::ReportDocument DepreciableReturnChoices::layout(Print print, int year, const QString &municipality,
                                                        const ReportHeader &header, report::ReportFonts &fonts,
                                                        const report::ReportPageSetup *page,
                                                        const report::ReportProgress &progress) const
{
    DepreciableReturnOptions options;
    options.year = year;
    options.municipality = municipality;
    options.list = ListOf(print);
    if (page)
        options.page = *page;
    // When `page` is null, options.page keeps its default, which is the print's own page.
    return print == Summary ? DepreciableReturnReport::layoutSummary(m_dataFolder, header, options, fonts, progress)
                            : DepreciableReturnReport::layoutList(m_dataFolder, header, options, fonts, progress);
}

int DepreciableReturnChoices::writeCsv(Print print, int year, const QString &municipality, const QString &path) const
{
    DepreciableReturnOptions options;
    options.year = year;
    options.municipality = municipality;
    options.list = ListOf(print);
    return DepreciableReturnReport::writeCsv(m_dataFolder, options, path);
}

} // namespace qpn
