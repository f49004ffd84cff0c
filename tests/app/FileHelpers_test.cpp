/*
 * Table-driven checks of the small helpers. RemoveSpaces is checked on half-width and full-width
 * spaces. ForceFolder is checked on one shared temporary folder and against a blocking file.
 * DownloadFile is checked against a closed local port. PasswordAccepted is checked against values
 * from StoredPassword.
 */
#include "app/Mylib.h"
#include "app/PasswordRule.h"
#include "tests/support/SupportPrinters.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qpn {
namespace {

// Full-width letters must survive: only spaces are removed, and text made only of spaces becomes
// empty.
TEST(RemoveSpaces, RemovesHalfAndFullWidthSpacesAnywhere)
{
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"  　 　", ""},
        {"社会福祉法人　ほどほど 会 ", "社会福祉法人ほどほど会"},
        {"", ""},
        {"ＡＢＣ", "ＡＢＣ"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemoveSpaces(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

// Only prefixes ending in a separator are created: "a/b" makes "a" but not "a/b".
TEST(ForceFolder, CreatesEveryPrefixThatEndsInASeparator)
{
    const struct
    {
        const char *path;
        bool created;
        QStringList existing; // afterwards
        QStringList absent;
    } cases[] = {
        {"a/b", true, {"a"}, {"a/b"}},
        {"c/d/", true, {"c", "c/d"}, {}},
        {"e/", true, {"e"}, {}},
        {"e/", false, {"e"}, {}}, // already there
        {"e/f/g/", true, {"e/f", "e/f/g"}, {}},
    };
    QTemporaryDir dir;
    // The cases run in order on one folder. The second "e/" is expected to answer false because
    // the first already made "e", and "e/f/g/" then builds inside it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ForceFolder(dir.path() + QLatin1Char('/') + QString::fromUtf8(c.path)), c.created);
        for (const QString &folder : c.existing)
            EXPECT_TRUE(QFileInfo(dir.filePath(folder)).isDir()) << folder.toStdString();
        for (const QString &folder : c.absent)
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(folder))) << folder.toStdString();
    }
}

TEST(ForceFolder, AFileInTheWayCreatesNothing)
{
    QTemporaryDir dir;
    // A plain file holding the folder's name blocks creation, and ForceFolder must report false
    // rather than succeed.
    QFile blocker(dir.filePath(QStringLiteral("QPNdata")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_FALSE(ForceFolder(dir.filePath(QStringLiteral("QPNdata/"))));
}

TEST(DownloadFile, AnswersNoWhenNothingArrives)
{
    QTemporaryDir dir;
    // Port 1 on the loopback is expected to refuse, and no destination file may be left behind.
    EXPECT_FALSE(DownloadFile(QStringLiteral("http://127.0.0.1:1/dload.exe"), dir.filePath(QStringLiteral("d"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("d"))));
}

TEST(PasswordRule, StoredPasswordsAreComparedAsFourDigits)
{
    const struct
    {
        int pm5;
        const char *typed;
        bool accepted;
    } cases[] = {
        {0, "8362", true},  {0, "0000", false}, {123, "0123", true}, {123, "123", false},
        {4567, "4567", true}, {4567, "8362", false}, {4567, "3048", true}, {0, "3048", true},
        {8362, "8362", true}, {4567, "", false},
    };
    // StoredPassword pads to four digits; for example, 123 becomes "0123". A typed "0123"
    // therefore matches, while "123" does not, and an empty entry is refused.
    for (const auto &c : cases)
        EXPECT_EQ(PasswordAccepted(StoredPassword(c.pm5), QString::fromUtf8(c.typed)), c.accepted)
            << c.pm5 << " / " << c.typed;
    EXPECT_EQ(StoredPassword(7), QStringLiteral("0007"));
}

} // namespace
} // namespace qpn
