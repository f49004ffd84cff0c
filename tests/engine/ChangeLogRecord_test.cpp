#include "engine/ChangeLogRecord.h"

#include <gtest/gtest.h>

using namespace qpn::engine;

namespace {

// An auditor recomputes these hashes with any SHA-256 tool from the form the
// README documents, so they are fixed here as such a tool gives them (the
// fields as UTF-8, each followed by a line feed, "\" written "\\" and a line
// feed inside a field "\n").
TEST(ChangeLogRecord, HashIsSha256OfTheDocumentedCanonicalForm)
{
    struct Case
    {
        const char *name;
        QString previous;
        changelog::Record record;
        const char *hash;
    };
    changelog::Record escaped;
    escaped.number = 7;
    escaped.time = QStringLiteral("2025-04-01T00:00:00.000Z");
    escaped.user = QStringLiteral("経理");
    escaped.computer = QStringLiteral("pc1");
    escaped.program = QStringLiteral("qpn 2.0.0");
    escaped.operation = QStringLiteral("資産登録");
    escaped.table = QStringLiteral("daicyoA");
    escaped.key = QStringLiteral("ID=12");
    escaped.column = QStringLiteral("bikou");
    escaped.before = QStringLiteral("a\\b\\");
    escaped.after = QStringLiteral("行1\n行2\n");
    changelog::Record empty;
    empty.number = 1;
    const Case cases[] = {
        {"backslashes, line feeds and Japanese text", QString(QStringLiteral("ab")).repeated(32), escaped,
         "762482eb92d5894d27ee74d861cac9644f6a6d6e3faf5bee4294b3e4076438c3"},
        {"the first entry with every field empty", QString(), empty,
         "fb1561845c2bbaa78c8c863845dd2eaebbac901794a5d5f74f72f611ccbb6f3e"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(changelog::ComputeHash(c.previous, c.record).toStdString(), c.hash);
        const QByteArray previous = c.previous.toUtf8();
        std::array<QByteArray, 10> utf8;
        changelog::Utf8Fields fields;
        const QString *texts[] = {&c.record.time,      &c.record.user,  &c.record.computer, &c.record.program,
                                  &c.record.operation, &c.record.table, &c.record.key,      &c.record.column,
                                  &c.record.before,    &c.record.after};
        for (size_t i = 0; i < fields.size(); ++i) {
            utf8[i] = texts[i]->toUtf8();
            fields[i] = utf8[i];
        }
        EXPECT_EQ(changelog::ComputeHashUtf8(previous, c.record.number, fields).toStdString(), c.hash);
    }
}

} // namespace
