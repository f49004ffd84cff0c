/*
 * Builds Paradox test tables on disk through pxlib. WriteParadox turns field definitions and rows
 * of QVariants into a .DB file, and adds a .MB memo file beside it when any field is a memo.
 * WriteOldInstallation uses it to lay out the previous version's header table and four lookup and
 * asset tables. Text is written as CP932 bytes, and the header's DOS code page is set to match.
 * Each row's values exist only for its insert call and are then freed.
 */
#include "tests/store/ParadoxFixture.h"

#include "lib/Cp932.h"

#include <QDate>
#include <QDir>
#include <QFile>

// pxlib's header declares no C linkage of its own.
extern "C" {
#include <paradox.h>
}

#include <cstring>
#include <stdexcept>

namespace qpn::test {

namespace {

// Returns a NUL-terminated copy made with the document's own allocator; copying size()+1 bytes
// brings along the zero QByteArray keeps after its data.
char *copyOf(pxdoc_t *doc, const QByteArray &bytes)
{
    auto *text = static_cast<char *>(doc->malloc(doc, size_t(bytes.size()) + 1, "fixture"));
    std::memcpy(text, bytes.constData(), size_t(bytes.size()) + 1);
    return text;
}

} // namespace

void WriteParadox(const QString &path, const std::vector<OldField> &fields, const std::vector<QVariantList> &rows)
{
    // Clears any table left at the path by an earlier run before pxlib creates the new one.
    QFile::remove(path);
    pxdoc_t *doc = PX_new();
    auto *defs = static_cast<pxfield_t *>(doc->malloc(doc, sizeof(pxfield_t) * fields.size(), "fixture"));
    bool memos = false;
    for (size_t i = 0; i < fields.size(); ++i) {
        defs[i].px_fname = copyOf(doc, QByteArray(fields[i].name));
        defs[i].px_ftype = fields[i].type;
        defs[i].px_flen = fields[i].length;
        defs[i].px_fdc = 0;
        memos = memos || fields[i].type == pxfMemoBLOb;
    }
    if (PX_create_file(doc, defs, int(fields.size()), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error("cannot create the Paradox fixture");
    // Code page 932 matches the CP932 bytes that ToCp932 produces for every text value below.
    doc->px_head->px_doscodepage = 932;
    if (memos) {
        pxblob_t *blob = PX_new_blob(doc);
        // The memo file takes the table's name up to its last dot: "dir/memo.DB" gives
        // "dir/memo.MB".
        const QString memoPath = path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".MB");
        if (PX_create_blob_file(blob, QFile::encodeName(memoPath).constData()) < 0)
            throw std::runtime_error("cannot create the memo fixture");
        doc->px_blob = blob;
    }
    for (const QVariantList &row : rows) {
        std::vector<pxval_t *> values(fields.size());
        // Keeps each text value's CP932 bytes alive until PX_insert_record has run, because
        // str.val points into them; a QByteArray local to the switch would already be gone by
        // then.
        std::vector<QByteArray> texts(fields.size());
        for (size_t i = 0; i < fields.size(); ++i) {
            pxval_t *value = nullptr;
            MAKE_PXVAL(doc, value);
            values[i] = value;
            value->type = fields[i].type;
            // A row shorter than fields leaves its last fields null; values past the field count
            // are ignored.
            const QVariant v = i < size_t(row.size()) ? row.at(qsizetype(i)) : QVariant();
            value->isnull = !v.isValid();
            if (value->isnull)
                continue;
            switch (fields[i].type) {
            case pxfAlpha:
            case pxfMemoBLOb:
                texts[i] = ToCp932(v.toString());
                value->value.str.val = texts[i].data();
                value->value.str.len = int(texts[i].size());
                break;
            case pxfDate:
                // Moves Qt's Julian day number by a fixed offset into the day count written to the
                // Date field.
                value->value.lval = long(v.toDate().toJulianDay() - 1721425);
                break;
            case pxfCurrency:
            case pxfNumber:
                value->value.dval = v.toDouble();
                break;
            default:
                value->value.lval = v.toInt();
                break;
            }
        }
        if (PX_insert_record(doc, values.data()) < 0)
            throw std::runtime_error("cannot write a Paradox fixture row");
        // Every value was made for this row only, so all are freed after the insert, null ones
        // included.
        for (pxval_t *value : values)
            FREE_PXVAL(doc, value);
    }
    PX_close(doc);
    // The blob is closed only after the table, then cleared from the document so PX_delete no
    // longer finds a blob pointer in it.
    if (doc->px_blob) {
        PX_close_blob(doc->px_blob);
        PX_delete_blob(doc->px_blob);
        doc->px_blob = nullptr;
    }
    PX_delete(doc);
}

void WriteOldInstallation(const QString &folder, const std::vector<OldAsset> &assets, int pm3)
{
    QDir().mkpath(folder + QStringLiteral("/Data"));
    WriteParadox(folder + QStringLiteral("/Head.DB"), {{"meisyou", pxfAlpha, 40}, {"PM3", pxfShort, 2}},
                 {{QStringLiteral("旧法人"), pm3}});
    const std::vector<OldField> assetFields = {
        {"ID", pxfAlpha, 10},          {"name", pxfAlpha, 40},       {"syutokudate", pxfDate, 4},
        {"haikidate", pxfDate, 4},     {"kamoku_ID", pxfShort, 2},   {"syozoku_ID", pxfShort, 2},
        {"houhou_ID", pxfShort, 2},    {"ukeire_ID", pxfShort, 2},   {"flg", pxfLogical, 1},
        {"flg2", pxfLogical, 1},       {"kakaku", pxfCurrency, 8},   {"kokuhojokin", pxfCurrency, 8},
        {"nensu", pxfShort, 2},        {"zanritu", pxfNumber, 8},    {"bikou", pxfMemoBLOb, 20},
        {"kisyuzan1", pxfCurrency, 8}, {"kisyuzan2", pxfCurrency, 8},
    };
    std::vector<QVariantList> rows;
    // All assets share the acquisition date, account 210, location 1 and supplier 2, and each of
    // these has a row in the lookup tables written below. Only ID, name, houhou_ID, kakaku, bikou
    // and kisyuzan1 come from the asset, and an empty memo is written as null.
    for (const OldAsset &asset : assets)
        rows.push_back({asset.id, asset.name, QDate(2001, 4, 1), QVariant(), 210, 1, asset.method, 2, true, false,
                        asset.price, 0.0, 10, 0.0, asset.memo.isEmpty() ? QVariant() : QVariant(asset.memo),
                        asset.opening, 0.0});
    WriteParadox(folder + QStringLiteral("/Data/daicyo.DB"), assetFields, rows);
    WriteParadox(folder + QStringLiteral("/Data/KAMOKU.DB"), {{"ID", pxfShort, 2}, {"kamokumei", pxfAlpha, 30}},
                 {{210, QStringLiteral("建物")}, {250, QStringLiteral("器具及び備品")}});
    WriteParadox(folder + QStringLiteral("/Data/syozoku.db"), {{"ID", pxfShort, 2}, {"syozokumei", pxfAlpha, 30}},
                 {{1, QStringLiteral("本部")}});
    WriteParadox(folder + QStringLiteral("/Data/ukeire.db"), {{"ID", pxfShort, 2}, {"ukeiresaki", pxfAlpha, 30}},
                 {{2, QStringLiteral("㈱備品商会")}});
}

} // namespace qpn::test
