/*
 * Opens a scratch folder in editors and terminals that are really fake scripts, and reads back
 * what they were given. A test adds a program, looks up the matching LocalApp and opens the
 * folder; the script then leaves its arguments and its working folder behind for runsOf() and
 * startedIn(). The choice of program is remembered in the shared Defaults.
 */
#include "workingcopy/local_app.h"

#include "platform/defaults.h"
#include "support/fake_programs.h"
#include "support/wait.h"
#include "support/write_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace local_app_integration_test {

// Editors and terminals are fake programs first on the PATH that record their
// arguments and the folder they started in; the folder holds two files.
class LocalAppTest : public ::testing::Test {
protected:
    LocalAppTest()
    {
        // The defaults are shared by the whole process, so a program remembered by an earlier test
        // would otherwise decide what preferred() returns.
        Defaults::shared().remove(QStringLiteral("openWith"));
        writeFile(folder.filePath(QStringLiteral("src/a.txt")), "a\n");
        writeFile(folder.filePath(QStringLiteral("b.txt")), "b\n");
    }

    void addProgram(const QString& name)
    {
        fakes.add({.name = name, .recordArguments = true, .script = "pwd > \"$FAKE_DIR/" + name.toUtf8() + ".cwd\""});
    }
    static LocalApp knownApp(const QString& id)
    {
        for (const LocalApp& app : LocalApp::known())
            if (app.id == id)
                return app;
        // A plain failure and not a fatal one, since gtest's fatal assertions can't be used in a
        // function that returns a value.
        ADD_FAILURE() << "no known app " << id.toStdString();
        return {};
    }
    QList<QStringList> runsOf(const QString& name)
    {
        // The program runs as a process of its own, so its marker file is awaited before the
        // recorded runs are read. Call this before startedIn(), which doesn't wait.
        EXPECT_TRUE(waitUntil([&] { return QFile::exists(fakes.path() + u'/' + name + QStringLiteral(".cwd")); }));
        return fakes.invocations(name);
    }
    QString startedIn(const QString& name) const
    {
        QFile file(fakes.path() + u'/' + name + QStringLiteral(".cwd"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    QTemporaryDir scratch;
    // Built from the path of scratch, so it has to be declared after it.
    QDir folder{scratch.path()};
    FakePrograms fakes;
};

TEST_F(LocalAppTest, AnEditorGetsTheFolderAndTheFilesThatExistInsideIt)
{
    addProgram(QStringLiteral("code"));
    const LocalApp code = knownApp(QStringLiteral("code"));
    ASSERT_TRUE(LocalApp::installed().contains(code));

    // Two of the five names get through: one doesn't exist, one leads out of the folder, and
    // "--help" is no file in it and so never reaches the editor as an option.
    EXPECT_TRUE(code.open(folder.path(), {"src/a.txt", "missing.txt", "../outside.txt", "--help", "b.txt"}));
    EXPECT_EQ(runsOf(QStringLiteral("code")),
        (QList<QStringList>{{folder.path(), folder.filePath("src/a.txt"), folder.filePath("b.txt")}}));
    EXPECT_EQ(startedIn(QStringLiteral("code")), folder.path());
    // A successful open is what stores the choice, which preferred() then returns.
    EXPECT_EQ(Defaults::shared().string(QStringLiteral("openWith")), QStringLiteral("code"));
    EXPECT_EQ(LocalApp::preferred(), code);
}

TEST_F(LocalAppTest, ATerminalOpensInTheFolderWithoutArguments)
{
    addProgram(QStringLiteral("konsole"));
    EXPECT_TRUE(knownApp(QStringLiteral("konsole")).open(folder.path(), {"b.txt"}));
    // One run with an empty argument list; the folder reaches a terminal only as its working
    // folder, and the file is dropped.
    EXPECT_EQ(runsOf(QStringLiteral("konsole")), (QList<QStringList>{{}}));
    EXPECT_EQ(startedIn(QStringLiteral("konsole")), folder.path());
}

TEST_F(LocalAppTest, AProgramThatIsGoneOpensNothingAndIsNotRemembered)
{
    const LocalApp gone{
        QStringLiteral("gone"), QStringLiteral("Gone"), false, QStringLiteral("quillmore-no-such-editor")};
    EXPECT_FALSE(gone.isInstalled());
    EXPECT_FALSE(gone.open(folder.path(), {"b.txt"}));
    EXPECT_FALSE(Defaults::shared().string(QStringLiteral("openWith")));

    // A remembered program that is gone gives way to the first installed one.
    Defaults::shared().set(QStringLiteral("openWith"), QStringLiteral("gone"));
    // The expected side is the choice made from the installed programs with nothing remembered.
    EXPECT_EQ(LocalApp::preferred(), LocalApp::preferred(LocalApp::installed(), std::nullopt));
}

} // namespace local_app_integration_test
} // namespace
