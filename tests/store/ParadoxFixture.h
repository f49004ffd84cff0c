#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace qpn::test {

// Writes Paradox tables of the previous version with pxlib's writer, text in
// CP932, memos longer than their field into the .MB file beside the table.
struct OldField
{
    const char *name;
    char type; // pxlib's field type codes (pxfAlpha, pxfShort, ...)
    int length;
};
void WriteParadox(const QString &path, const std::vector<OldField> &fields,
                  const std::vector<QVariantList> &rows);

// The previous version's installation: Head.DB in the folder (PM3) and the
// four tables in its Data folder. Asset rows: ID text, name, kisyuzan1 and
// the other fields at their defaults unless given.
struct OldAsset
{
    OldAsset(QString id_, QString name_ = QStringLiteral("机"), int method_ = 1, double price_ = 100000,
             double opening_ = 50000, QString memo_ = {})
        : id(std::move(id_)), name(std::move(name_)), method(method_), price(price_), opening(opening_),
          memo(std::move(memo_))
    {
    }
    QString id;
    QString name;
    int method;     // houhou_ID of the previous version
    double price;   // kakaku
    double opening; // kisyuzan1
    QString memo;
};
void WriteOldInstallation(const QString &folder, const std::vector<OldAsset> &assets, int pm3 = 1);

} // namespace qpn::test
