/*
 * Checks how UserGuide::Find picks the manual file. It takes the copy in the program folder first,
 * then the packaged copy, and returns an empty string when neither exists with any bytes in it.
 * Each case builds its own temporary tree holding only the files it needs.
 */
#include "lib/UserGuide.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qpn {
namespace {

// Creates the parent folders and writes the bytes; an ASSERT failure here only returns from this
// helper and does not stop the test.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(UserGuide, FindsTheCopyBesideTheProgramFirstThenThePackagesAndIgnoresAnEmptyFile)
{
    struct Case
    {
        const char *name;
        const char *beside = nullptr;   // bytes of the copy beside the program, nullptr: none
        const char *packaged = nullptr; // bytes of the package's copy
        // nullptr means no file is written, while an empty string writes a zero-byte file, which
        // Find passes over.
        const char *found = "";         // "beside", "packaged" or "" (none: the download)
    };
    const Case cases[] = {
        {"folder install", "%PDF", nullptr, "beside"},
        {"package", nullptr, "%PDF", "packaged"},
        {"both: the one that came with this program file", "%PDF", "%PDF", "beside"},
        {"neither", nullptr, nullptr, ""},
        {"an empty copy beside is passed over", "", "%PDF", "packaged"},
        {"only empty copies", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString program = root.filePath(QStringLiteral("register"));
        const QString packaged = root.filePath(QStringLiteral("usr/share/qpn2/qpn2-manual.pdf"));
        QDir().mkpath(program);
        if (c.beside)
            write(QDir(program).filePath(UserGuide::FileName()), c.beside);
        if (c.packaged)
            write(packaged, c.packaged);
        // Turns the case's label into the path Find should return; an empty label expects an empty
        // string.
        const QString expected = QString::fromLatin1(c.found) == QLatin1String("beside")
                                     ? QDir(program).filePath(UserGuide::FileName())
                                 : QString::fromLatin1(c.found) == QLatin1String("packaged") ? packaged
                                                                                              : QString();
        EXPECT_EQ(UserGuide::Find(program, packaged), expected);
    }
}

} // namespace
} // namespace qpn
