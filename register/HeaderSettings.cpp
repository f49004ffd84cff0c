/*
 * Manages the single HeadM row through an engine::Table. open() puts the row in edit state with
 * its defaults, the accessors read and write columns by name while it is open, and close() checks
 * the fiscal start and then posts the row and applies the settings in one joint transaction over
 * the base and data databases. Every accessor goes through head(), so calling one before open() or
 * after close() or cancel() throws logic_error. The destructor cancels, so unposted edits are
 * dropped.
 */
#include "register/HeaderSettings.h"

#include "depreciation/CalculationSettings.h"
#include "depreciation/HeaderOptionsStore.h"
#include "engine/Field.h"
#include "engine/JointTransaction.h"
#include "engine/Table.h"
#include "lib/DateFormat.h"

#include <cmath>
#include <stdexcept>

namespace qpn
{

namespace
{

const QString KisyuDate = QStringLiteral("KisyuDate");

QString FiscalStartMissingMessage()
{
    return QStringLiteral("会計期首を入力してください。");
}

} // namespace

// Only the table object is set up here; nothing is opened until open(). An empty session keeps the
// table's default session.
HeaderSettings::HeaderSettings(const QString &baseDatabase, const QString &dataDatabase,
                               const QString &session)
    : m_baseDatabase(baseDatabase), m_dataDatabase(dataDatabase),
      m_head(std::make_unique<engine::Table>())
{
    m_head->setDatabaseName(baseDatabase);
    if (!session.isEmpty())
        m_head->setSessionName(session);
    m_head->setTableName(QStringLiteral("HeadM"));
}

HeaderSettings::~HeaderSettings()
{
    // Never throw from here: a row left open is dropped with its edits.
    try {
        // cancel() returns at once when the table is not active, so destruction after close() does
        // nothing more.
        cancel();
    } catch (...) {
    }
}

const QList<HeaderOption> &HeaderSettings::Options()
{
    // The stored value is an index into items. PM8 and PM7 have no opening value: open() leaves
    // them null and shownOption gives -1 for them. PM7 has no control name.
    static const QList<HeaderOption> options{
        {QStringLiteral("PM1"),
         QStringLiteral("RadioGroup1"),
         QStringLiteral("residual-method"),
         QStringLiteral("残価１円まで償却する方法"),
         {QStringLiteral("[ｱ] 税法に基づく計算"), QStringLiteral("[ｲ] 今までの償却額で単純償却"),
          QStringLiteral("[ｳ] 10%残存のままにする")},
         0},
        {QStringLiteral("PM2"),
         QStringLiteral("RadioGroup2"),
         QStringLiteral("straight-line-basis"),
         QStringLiteral("償却計算の選択（定額法のみ）"),
         {QStringLiteral("[A] 耐用年数による計算"),
          QStringLiteral("[B] 耐用年数省令別表による計算")},
         1},
        {QStringLiteral("PM3"),
         QStringLiteral("RadioGroup3"),
         QStringLiteral("subsidy-residual"),
         QStringLiteral("国庫補助金の残価率"),
         {QStringLiteral("０円まで取崩"), QStringLiteral("10%を残す"),
          QStringLiteral("新会計基準対応の取崩")},
         0},
        {QStringLiteral("PM4"),
         QStringLiteral("RadioGroup4"),
         QStringLiteral("rounding"),
         QStringLiteral("端数処理(定額法のみ)"),
         {QStringLiteral("円未満四捨五入"), QStringLiteral("円未満切り捨て")},
         1},
        {QStringLiteral("PM8"),
         QStringLiteral("RadioGroup5"),
         QStringLiteral("disposal-monthly"),
         QStringLiteral("廃棄年度の月割償却"),
         {QStringLiteral("しない"), QStringLiteral("する")},
         std::nullopt},
        {QStringLiteral("PM6"),
         QStringLiteral("RadioGroup6"),
         QStringLiteral("era"),
         QString(),
         {QStringLiteral("西暦表示"), QStringLiteral("和暦表示")},
         0},
        {QStringLiteral("PM7"),
         QString(),
         QStringLiteral("partial-disposal"),
         QStringLiteral("一部除却"),
         {QStringLiteral("しない"), QStringLiteral("する")},
         std::nullopt},
    };
    return options;
}

const HeaderOption *HeaderSettings::findOption(const QString &column)
{
    // A linear search over the static list. The pointer it returns stays valid for the life of the
    // program, and an unknown column gives nullptr.
    for (const HeaderOption &option : Options()) {
        if (option.column == column)
            return &option;
    }
    return nullptr;
}

DateTime HeaderSettings::ProposedFiscalStart(DateTime today)
{
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(today, year, month, day);
    // A day in January to March of year Y gives 1 April of Y-1, and a day from April onward gives
    // 1 April of Y.
    return EncodeDate(month < 4 ? year - 1 : year, 4, 1);
}

DateTime HeaderSettings::FiscalEndOf(DateTime fiscalStart)
{
    // close() calls FiscalEndFor as well, to refuse an unusable start before it writes anything.
    return FiscalEndFor(fiscalStart);
}

engine::Table &HeaderSettings::head() const
{
    // logic_error rather than a refusal: this state means open() was not called, not that the
    // input was bad.
    if (!m_head->active())
        throw std::logic_error("the header row is not open");
    return *m_head;
}

void HeaderSettings::open()
{
    engine::Table &table = *m_head;
    table.open();
    table.first();
    // Kept until close(), where it decides how null columns are treated.
    m_madeRow = table.isEmpty();
    if (m_madeRow)
        table.append();
    else
        table.edit();
    for (const HeaderOption &option : Options()) {
        engine::Field &field = table.fieldByName(option.column);
        // A new row gets every opening value. A stored row gets only the non-zero ones, because a
        // null already reads as 0: in a stored row, a null PM2 becomes 1 while a null PM1 stays
        // null.
        if (option.openingValue && field.isNull() && (m_madeRow || *option.openingValue != 0))
            field.setAsInteger(*option.openingValue);
    }
    // The defaults are posted before editing resumes, so a later cancel() drops only what comes
    // after, including the proposed fiscal start.
    table.post();
    table.edit();

    engine::Field &start = table.fieldByName(KisyuDate);
    // A fiscal start that is already stored is never replaced by the proposal.
    if (start.isNull())
        start.setAsDateTime(ProposedFiscalStart(Today()));
}

bool HeaderSettings::isOpen() const
{
    return m_head->active();
}

QVariant HeaderSettings::value(const QString &column) const
{
    return head().fieldByName(column).value();
}

QString HeaderSettings::text(const QString &column) const
{
    const engine::Field &field = head().fieldByName(column);
    if (field.isNull())
        return QString();
    if (field.dataType() == engine::FieldType::Date ||
        field.dataType() == engine::FieldType::DateTime)
        return FormatDateTime(QStringLiteral("yyyy/mm/dd"), field.asDateTime());
    return field.asString();
}

int HeaderSettings::option(const QString &column) const
{
    return head().fieldByName(column).asInteger();
}

void HeaderSettings::setText(const QString &column, const QString &text)
{
    head().fieldByName(column).setAsString(text);
}

void HeaderSettings::setOption(const QString &column, int value)
{
    head().fieldByName(column).setAsInteger(value);
}

int HeaderSettings::shownOption(const HeaderOption &option) const
{
    const engine::Field &field = head().fieldByName(option.column);
    if (field.isNull())
        return option.openingValue.value_or(-1);
    return field.asInteger();
}

void HeaderSettings::chooseOption(const HeaderOption &option, int value)
{
    // For example, a null PM2 shows 1: choosing 1 keeps it null, and choosing 0 writes 0. An
    // option without a default shows -1, so any real choice of it is written.
    if (head().fieldByName(option.column).isNull() && value == shownOption(option))
        return;
    setOption(option.column, value);
}

void HeaderSettings::close()
{
    engine::Table &table = head();
    const engine::Field &start = table.fieldByName(KisyuDate);
    // A missing start would publish fiscal year 1899 and run every later
    // calculation against it.
    if (start.isNull())
        throw SettingsRefused(FiscalStartMissingMessage());
    HeaderOptions settings = ReadHeaderOptions(table);
    // std::floor drops any fraction of a day that the stored value carries, so the fiscal start is
    // a plain date.
    settings.setFiscalStart(std::floor(start.asDateTime()));
    // The result is not used; the call only refuses, and it does so before the transaction starts
    // and while the row is still in edit state.
    FiscalEndFor(settings.FiscalStart); // refuses before anything is written

    // The row's own columns first; the fiscal end, the options and the
    // fixing of past years then go the way every caller applies them. The
    // header (base folder) and the marks (data folder) are one commit.
    engine::JointTransaction transaction(m_baseDatabase, m_dataDatabase, table.sessionName());
    // The row is posted and closed inside the transaction, so its write and the applied settings
    // land in the single commit. The table is left closed at this point, so head() refuses further
    // use.
    table.post();
    table.close();
    ApplyCalculationSettings(settings, m_baseDatabase, m_dataDatabase,
                             m_madeRow ? NullColumns::Fill : NullColumns::ReadAsDefault);
    transaction.commit();
}

void HeaderSettings::cancel()
{
    // Does nothing when the row is not open, so cancel() after close(), or a second cancel(), is
    // harmless.
    if (!m_head->active())
        return;
    m_head->cancel();
    m_head->close();
}

} // namespace qpn
