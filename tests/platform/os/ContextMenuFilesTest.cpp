/*
 * Checks how a setting creates, rewrites or removes context menu entries, which are desktop files
 * in two folders under a given root. Entry builds a sample; the tests put entries in place with
 * ContextMenuFiles, call ApplyContextMenuSetting and inspect the resulting files. A temporary
 * folder takes the place of the user's data folder, so no real menu is changed.
 */
#include "platform/os/ContextMenuFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace
{

using os::ContextMenuPlace;

os::ContextMenuEntry Entry(const QString &name = QStringLiteral("rozivar_clt_d_10.1"))
{
    return {name, QStringLiteral("Vorla条码标签打印软件10.1"), QStringLiteral("/opt/my label/clt_logo.ico"),
            QStringLiteral("/opt/my label/vorla-label")};
}

// A file that cannot be opened gives empty bytes, which then fail the comparison with the expected
// text.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ContextMenuTest : public testing::Test
{
  protected:
    bool Present(ContextMenuPlace place, const QString &name = QStringLiteral("rozivar_clt_d_10.1")) const
    {
        return files.Exists(place, name);
    }

    // Must stay ahead of files, whose initialiser uses the path of this folder.
    QTemporaryDir dir;
    os::ContextMenuFiles files{dir.path()};
};

// One setting value with the presence of the entry before and after it is applied: 1 switches on,
// 0 switches off, and 2 stands for a value that is neither.
struct SwitchCase {
    const char *name;
    int setting;
    bool presentBefore;
    bool presentAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const SwitchCase &c, std::ostream *out)
{
    *out << c.name;
}

class ContextMenuSwitchTest : public ContextMenuTest, public testing::WithParamInterface<SwitchCase>
{
};

TEST_P(ContextMenuSwitchTest, CreatesDeletesOrKeeps)
{
    const SwitchCase &c = GetParam();
    const os::ContextMenuEntry older = Entry();
    // Differs from the older entry only in the executable path, so the file text shows which of
    // the two was written last.
    os::ContextMenuEntry moved = Entry();
    moved.executablePath = QStringLiteral("/elsewhere/vorla-label");
    const os::ContextMenuEntry otherVersion = Entry(QStringLiteral("rozivar_clt_d_10.2"));
    for (const ContextMenuPlace place : os::ContextMenuPlaces) {
        files.Create(place, otherVersion);
        if (c.presentBefore)
            files.Create(place, older);
    }

    os::ApplyContextMenuSetting(c.setting, moved, files);

    for (const ContextMenuPlace place : os::ContextMenuPlaces) {
        EXPECT_EQ(Present(place), c.presentAfter);
        EXPECT_TRUE(Present(place, otherVersion.name)); // another version's entry is never touched
        if (c.presentAfter) { // switched on, a stale entry is rewritten; another value leaves it
            // With setting 2 and an entry present, the older text must remain; with setting 1 the
            // new path must be there, whether or not a file existed.
            const os::ContextMenuEntry &expected = c.presentBefore && c.setting != 1 ? older : moved;
            EXPECT_EQ(ReadAll(files.EntryPath(place, expected.name)),
                      os::DesktopEntryText(place, expected).toUtf8());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ContextMenuSwitchTest,
                         testing::Values(SwitchCase{"on_creates", 1, false, true},
                                         SwitchCase{"on_rewrites_stale", 1, true, true},
                                         SwitchCase{"off_removes", 0, true, false},
                                         SwitchCase{"off_absent_is_quiet", 0, false, false},
                                         SwitchCase{"other_value_keeps", 2, true, true},
                                         SwitchCase{"other_value_creates_nothing", 2, false, false}),
                         [](const testing::TestParamInfo<SwitchCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(ContextMenuTest, EntriesAreValidDesktopFilesWithQuotedExec)
{
    os::ContextMenuEntry entry = Entry();
    // Holds the characters that need escaping in an Exec line. The single backslash before 100
    // ends up as four: quoting makes it two, and the string rules double those again.
    entry.executablePath = QStringLiteral("/opt/my \"label\" $HOME`x`\\100%/vorla-label");
    os::ApplyContextMenuSetting(1, entry, files);

    const QString application = files.EntryPath(ContextMenuPlace::Application, entry.name);
    const QString service = files.EntryPath(ContextMenuPlace::FolderBackground, entry.name);
    EXPECT_EQ(application, dir.filePath(QStringLiteral("applications/rozivar_clt_d_10.1.desktop")));
    EXPECT_EQ(service, dir.filePath(QStringLiteral("kio/servicemenus/rozivar_clt_d_10.1.desktop")));
    EXPECT_TRUE(QFileInfo(service).isExecutable());

    const QByteArray text = ReadAll(application);
    EXPECT_TRUE(text.contains("Name=Vorla条码标签打印软件10.1\n"));
    EXPECT_TRUE(text.contains("Icon=/opt/my label/clt_logo.ico\n"));
    // Quoting escapes " ` $ \ with a backslash, %% stands for %, and the string rules double every backslash.
    EXPECT_TRUE(text.contains(R"(Exec="/opt/my \\"label\\" \\$HOME\\`x\\`\\\\100%%/vorla-label")"))
        << text.constData();

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // A missing validator fails the test instead of skipping it, so the format check cannot drop
    // out unnoticed.
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is not installed";
    for (const QString &path : {application, service}) {
        QProcess process;
        process.start(validator, {path});
        ASSERT_TRUE(process.waitForFinished(30000));
        const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
        EXPECT_EQ(process.exitCode(), 0) << output.constData();
        // The exit code and the messages are checked separately, and both output streams are
        // searched.
        EXPECT_FALSE(output.contains("error:")) << output.constData();
    }
}

TEST_F(ContextMenuTest, FirstFailureStopsBeforeTheSecondPlace)
{
    // Blocks only the folder of the FolderBackground entry. The applications folder could still be
    // created, so the absence of the Application entry shows that the call stopped at the failure.
    QFile blocker(dir.filePath(QStringLiteral("kio"))); // a file where the folder must go
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(os::ApplyContextMenuSetting(1, Entry(), files), os::ContextMenuError);
    EXPECT_FALSE(Present(ContextMenuPlace::Application));
}

} // namespace
