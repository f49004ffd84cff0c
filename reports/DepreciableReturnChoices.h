#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "reports/DepreciableReturn.h"
#include "reports/ReportHeader.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qpn::report {
class ReportFonts;
}

namespace qpn {

// What the 償却資産申告 form offers and runs: the tax year, the municipality
// (all or one) and which of the four prints, with the warning for assets that
// have no municipality. The form only reads its controls and calls these.
class DepreciableReturnChoices
{
public:
    // The prints in the form's order.
    enum Print { AllAssets, IncreasedAssets, DecreasedAssets, Summary };
    static QStringList PrintNames(); // 全資産用, 増加資産用, 減少資産用, 総括表
    static QString PrintTitle(Print print);
    static DepreciableList ListOf(Print print);

    static constexpr int FirstYear = 1990;
    static constexpr int LastYear = 2100;
    // The return prepared now: January files for its own 1 January, any other
    // month for the coming one.
    static int DefaultYear(DateTime today);

    struct Municipality
    {
        QString code;
        QString name;
        QString caption() const; // "千代田区（131016）"
    };
    // The municipalities the departments and locations name, by code.
    static QList<Municipality> Municipalities(const QString &dataFolder);
    static QString AllMunicipalities(); // 全市町村

    // The data folder as a path (a handle name or a folder with a trailing separator).
    explicit DepreciableReturnChoices(const QString &dataFolder);

    // Reads the register again (after a change made elsewhere).
    void reload();
    // The warning the form shows for the choice, empty when every asset it
    // prints has a municipality.
    QString warning(Print print, int year, const QString &municipality) const;
    // Lays the print out; `municipality` empty: every municipality; `page`
    // null: the print's own page.
    report::ReportDocument layout(Print print, int year, const QString &municipality, const ReportHeader &header,
                                  report::ReportFonts &fonts, const report::ReportPageSetup *page = nullptr,
                                  const report::ReportProgress &progress = {}) const;
    // Filing: whether the year is filed (it then prints as filed), the
    // question asked before filing, and filing it. file() answers false when
    // the year was filed with the same rows already, and throws
    // FiledYearDiffers when it was filed with others unless `replace` (the
    // form asks DepreciableReturnFiling::RefileQuestion first).
    bool isFiled(int year) const;
    static QString FileQuestion(int year);
    static QString SameAsFiledMessage(int year);
    static QString FiledMessage(int year);
    bool file(int year, bool replace) const;

    // The list's rows as CSV (the summary has none); answers the number of rows.
    int writeCsv(Print print, int year, const QString &municipality, const QString &path) const;

private:
    QString m_dataFolder;
    QList<DepreciableAsset> m_assets;
};

} // namespace qpn
