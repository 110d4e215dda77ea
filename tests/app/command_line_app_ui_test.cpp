// The terminal command against the running application: the built
// executable is started as a child in a real clone whose origin is
// mona/app, hands its request to this instance over the one-instance
// socket, and the application carries it out; requests it must not trust
// (too old, a link, a bad id) change nothing. Then the settings row that
// puts the command on the PATH, clicked in a temporary home.

#include "support/app_shell_fixture.h"

#include "app/main_view.h"
#include "app/single_instance.h"
#include "changes/changes_requests.h"
#include "desktop/command_request.h"
#include "desktop/command_request_file.h"
#include "github/iso_date.h"
#include "missioncomposer/mission_composer.h"
#include "settings/settings_list.h"
#include "support/temp_repo.h"
#include "support/ui_snapshot.h"
#include "ui/kit/centred_sheet.h"
#include "ui/missions/composer_field.h"
#include "ui/missions/quote_notice.h"
#include "ui/settings/settings_screen.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QUuid>

namespace {
namespace command_line_app_ui_test {

// Drives the command line end to end: a child process, or a request file written by the test,
// hands a link over the socket to an application living in this same process. The request itself
// stays in a file that the link names by its id, and the application reads it and acts. Results
// are then read from navigation, the composer, the toasts and what is left in the requests folder.
// The application must be listening before command() runs, because the child is answered by the
// test's own event loop. Tests that need control over start-up or keyboard focus make the
// application themselves instead of calling open().
const QString program = QStringLiteral(QUILLMORE_PROGRAM);

class CommandLineAppTest : public AppShellTest {
protected:
    CommandLineAppTest()
    {
        repo.createOrigin();
        clone = repo.cloneOrigin(QStringLiteral("app"));
        // The address changes only after cloning, so the commits come from the local origin while
        // the clone presents itself as mona/app.
        TempRepo::git(clone,
            {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("origin"),
                QStringLiteral("https://github.com/mona/app.git")});
        QDir(clone).mkpath(QStringLiteral("src/deep"));
        // Defaults outlive a test. A clone remembered earlier would satisfy the wait in the review
        // test at once, and the same path again would not raise the reload count.
        Defaults::shared().remove(QStringLiteral("checkout.mona/app"));
        // The command dates its requests by the computer's clock.
        clock.advance(clock.now().msecsTo(QDateTime::currentDateTimeUtc()));
    }
    ~CommandLineAppTest() override { Defaults::shared().remove(QStringLiteral("checkout.mona/app")); }

    // The application up, answering other launches on its socket.
    void open()
    {
        makeApp();
        ASSERT_TRUE(instance.listen());
        app->answer(instance);
        window().resize(1320, 810);
        startAndWaitFor(Kind::ready);
        // Cleared after start-up, so the list holds only what later requests say. The signal also
        // fires when a toast goes away, hence the check for a value before appending.
        toasts.clear();
        QObject::connect(&overlays(), &Overlays::toastChanged, app.get(), [this] {
            if (overlays().toast())
                toasts.append(*overlays().toast());
        });
    }

    // Runs the built command in `folder` with `input` piped in; its exit status.
    int command(const QStringList& arguments, const QString& folder, const QByteArray& input = {})
    {
        QProcess child;
        child.setProgram(program);
        child.setArguments(arguments);
        child.setWorkingDirectory(folder);
        child.start();
        EXPECT_TRUE(child.waitForStarted());
        if (!input.isEmpty())
            child.write(input);
        // Closed even when nothing was piped, so that a child reading its input reaches the end
        // instead of waiting for more.
        child.closeWriteChannel();
        // The event loop runs meanwhile: this instance answers the child.
        EXPECT_TRUE(waitUntil([&] { return child.state() == QProcess::NotRunning; }, 30000));
        // Replaced on each run, so a failed assertion prints the errors of the latest command
        // only.
        errors = QString::fromUtf8(child.readAllStandardError());
        return child.exitCode();
    }

    // A request as the command would write it, `age` seconds old.
    QString writeRequest(const QString& action, qint64 age)
    {
        // An empty result means the folder is ready; a value would be the reason it could not be
        // prepared.
        EXPECT_FALSE(prepareRequestsFolder(commandRequestsFolder()).has_value());
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QFile file(commandRequestsFolder() + u'/' + id + QStringLiteral(".json"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed as this method returns, so the whole request is on disk before a
        // caller can hand over its id.
        file.write(QJsonDocument(
            QJsonObject{{"v", 1}, {"action", action}, {"repo", "mona/app"}, {"path", clone}, {"branch", "main"},
                {"created", IsoDate::format(QDateTime::currentDateTimeUtc().addSecs(-age))}})
                       .toJson());
        return id;
    }
    QString requestFile(const QString& id) const
    {
        return commandRequestsFolder() + u'/' + id + QStringLiteral(".json");
    }
    // The link carries nothing but the id. What to do comes from the file that requestFile() names
    // for the same id, so the two must agree.
    static QUrl linkTo(const QString& id) { return QUrl(QStringLiteral("quillmore://_cli/") + id); }

    MissionComposer& composer() { return app->model().composer(); }
    ChangesRequests& changes() { return app->model().changesRequests(); }

    // The child and handOff() look for a running instance at this same default path.
    SingleInstance instance{SingleInstance::defaultSocketPath()};
    TempRepo repo;
    QString clone;
    QStringList toasts;
    QString errors;
};

TEST_F(CommandLineAppTest, ReviewOpensThePullRequestAndRemembersTheClone)
{
    open();
    // Starting away from the inbox makes the arrival there proof that the request was carried out.
    navigation().setSection(AppSection::settings);
    // From a folder deep inside the clone: the clone's top level is what counts.
    ASSERT_EQ(command({QStringLiteral("review"), QStringLiteral("2")}, clone + QStringLiteral("/src/deep")), 0)
        << errors.toStdString();
    ASSERT_TRUE(waitUntil([&] { return navigation().section() == AppSection::inbox; }));
    EXPECT_EQ(navigation().selection().value(navigation().listTab()), 2);
    ASSERT_TRUE(waitUntil([&] { return Defaults::shared().string(QStringLiteral("checkout.mona/app")).has_value(); }));
    // The remembered path has lost "/src/deep" and is canonical, so the expected one is resolved
    // too, in case the temporary folder is reached through a link.
    EXPECT_EQ(Defaults::shared().string(QStringLiteral("checkout.mona/app")), QFileInfo(clone).canonicalFilePath());
    EXPECT_EQ(changes().reload(), 1);
    EXPECT_TRUE(QDir(commandRequestsFolder()).entryList(QDir::Files).isEmpty()) << "the request was removed";
    EXPECT_FALSE(
        QFileInfo(commandRequestsFolder()).permissions().testAnyFlags(QFileDevice::ReadOther | QFileDevice::ReadGroup));

    // Without a number it reviews the clone's own changes (the Changes
    // screen takes the request at once).
    QStringList reviews;
    QObject::connect(&changes(), &ChangesRequests::startReviewChanged, app.get(), [&] {
        if (changes().startReview())
            reviews.append(*changes().startReview());
    });
    ASSERT_EQ(command({QStringLiteral("review")}, clone), 0) << errors.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !reviews.isEmpty(); }));
    EXPECT_EQ(reviews, QStringList{QStringLiteral("mona/app")});
    EXPECT_EQ(navigation().section(), AppSection::changes);
    EXPECT_EQ(changes().reload(), 1) << "the same clone again is not news";
    settleChanges();
    saveSnapshot(window(), QStringLiteral("desktop"), QStringLiteral("command-review"));

    // The argument has to be a number: "two" ends with a failing status and a usage example on the
    // error stream.
    EXPECT_NE(command({QStringLiteral("review"), QStringLiteral("two")}, clone), 0);
    EXPECT_TRUE(errors.contains(QStringLiteral("review 123")));
    EXPECT_NE(command({QStringLiteral("open")}, repo.root()), 0) << "outside a clone";
    EXPECT_TRUE(errors.contains(QStringLiteral("isn't inside a git clone")));
}

TEST_F(CommandLineAppTest, AskBringsPipedOutputAsQuotedOutsideText)
{
    TempRepo::git(clone, {QStringLiteral("checkout"), QStringLiteral("-b"), QStringLiteral("feature")});
    apiStandIn().route("GET", QStringLiteral("/repos/mona/app/pulls"),
        StandIn::json(200,
            QJsonArray{
                QJsonObject{{"number", 7}, {"title", "Feature"}, {"html_url", "https://github.com/mona/app/pull/7"}}}));
    open();
    ASSERT_EQ(command({QStringLiteral("ask"), QStringLiteral("why"), QStringLiteral("does it fail?")},
                  clone + QStringLiteral("/src"), "error: x\n"),
        0)
        << errors.toStdString();
    ASSERT_TRUE(waitUntil([&] { return composer().draft().has_value(); }));
    const QString home = QDir::homePath();
    // A clone under the home folder is shown with "~": with home /home/me, /home/me/x/app becomes
    // ~/x/app. Elsewhere the full path stays.
    const QString shownPath = clone.startsWith(home) ? u'~' + clone.mid(home.size()) : clone;
    // The two arguments are joined by a space, and the folder named is the clone's top level
    // although the command ran in src. The piped text keeps its own line end, which leaves an
    // empty line before the closing fence.
    EXPECT_EQ(composer().draft(),
        QStringLiteral("why does it fail?\n\nOutput from my terminal in ") + shownPath
            + QStringLiteral(" on feature:\n```\nerror: x\n\n```"));
    EXPECT_EQ(composer().quotes(), QStringLiteral("output piped from your terminal"));
    ASSERT_TRUE(composer().target().has_value());
    EXPECT_EQ(composer().target()->target.pr, 7);
    EXPECT_EQ(composer().target()->target.branch, QStringLiteral("feature"));
    EXPECT_EQ(composer().repo()->fullName, QStringLiteral("mona/app"));
    EXPECT_TRUE(composer().showSheet());
    const RecordedRequest lookup = apiStandIn().requestsTo(QStringLiteral("/repos/mona/app/pulls")).value(0);
    // The encoded form of "mona:feature", owner and branch together.
    EXPECT_TRUE(lookup.rawQuery.contains("head=mona%3Afeature")) << lookup.rawQuery.toStdString();
    settleChanges();
    ASSERT_TRUE(waitUntil([&] { return window().mainView() && window().mainView()->missionSheet(); }));
    CentredSheet* sheet = window().mainView()->missionSheet();
    sheet->settle();
    // The brief grows to its text on a later pass: the picture waits for it.
    QWidget* panel = sheet->panel();
    auto* field = panel->findChild<ComposerField*>();
    auto* notice = panel->findChild<QuoteNotice*>();
    ASSERT_TRUE(field && notice);
    // Ready once the bottom edge of the field, measured in the panel, is no lower than the top of
    // the notice.
    ASSERT_TRUE(waitUntil(
        [&] { return field->mapTo(panel, QPoint(0, field->height())).y() <= notice->mapTo(panel, QPoint(0, 0)).y(); }));
    saveSnapshot(window(), QStringLiteral("desktop"), QStringLiteral("command-ask"));
}

TEST_F(CommandLineAppTest, RequestsItMustNotTrustChangeNothing)
{
    open();
    navigation().setSection(AppSection::settings);
    const QString old = writeRequest(QStringLiteral("pr"), 121);
    const QString fresh = writeRequest(QStringLiteral("pr"), 0);
    const QString linked = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The link points at a request that is valid and new, so being a link is the only reason to
    // refuse it.
    ASSERT_TRUE(QFile::link(requestFile(fresh), requestFile(linked)));

    // Handed over as the desktop would: a second launch with the links.
    ASSERT_EQ(
        command(
            {linkTo(old).toString(), linkTo(linked).toString(), QStringLiteral("quillmore://_cli/not-a-uuid")}, clone),
        0);
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(requestFile(old)); }));
    // isSymLink() looks at the link itself, whereas exists() would follow it to its target.
    EXPECT_FALSE(QFileInfo(requestFile(linked)).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(requestFile(fresh))) << "what the link pointed at stays";

    // The fresh one runs: it says the branch is the default one.
    ASSERT_TRUE(SingleInstance::handOff(SingleInstance::defaultSocketPath(), {linkTo(fresh)}));
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    // Comparing the whole list also shows that the three refused requests raised no toast of their
    // own.
    EXPECT_EQ(toasts, QStringList{QStringLiteral("You're on main: switch to a branch to open its pull request.")});
    EXPECT_EQ(navigation().section(), AppSection::changes);
}

TEST_F(CommandLineAppTest, ARequestDuringStartUpWaitsForIt)
{
    // open() would wait for start-up to finish, and here the link has to arrive before that.
    makeApp();
    ASSERT_TRUE(instance.listen());
    app->answer(instance);
    const QString id = writeRequest(QStringLiteral("open"), 0);
    app->openLinks({linkTo(id)});
    // The file is taken as soon as the link arrives; from then until start-up ends the request
    // lives only in the queue.
    EXPECT_FALSE(QFileInfo::exists(requestFile(id)));
    EXPECT_EQ(app->model().commandRequests().queue().size(), 1);
    startAndWaitFor(Kind::ready);
    ASSERT_TRUE(waitUntil([&] { return navigation().section() == AppSection::changes; }));
    EXPECT_TRUE(app->model().commandRequests().queue().isEmpty());
}

TEST_F(CommandLineAppTest, TheSettingsRowPutsTheCommandOnThePath)
{
    const QString bin = QDir::homePath() + QStringLiteral("/.local/bin");
    QDir().mkpath(bin);
    const QByteArray path = qgetenv("PATH");
    // Set before the application is made, with the new folder first. The old value is kept to be
    // put back at the end, since the environment is shared by the whole process.
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    makeApp();
    window().resize(1320, 810);
    activate();
    startAndWaitFor(Kind::ready);
    ASSERT_TRUE(waitUntil([&] { return window().findChild<MainView*>() != nullptr; }));
    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return window().findChild<SettingsScreen*>() != nullptr; }));
    SettingsScreen* screen = window().findChild<SettingsScreen*>();
    SettingsList& list = screen->list();
    EXPECT_EQ(list.pane(), SettingsPane::general);
    const auto moveTo = [&](const QString& id) {
        // Bounded, so a missing row ends in the assertion after the call and not in an endless
        // loop.
        for (int step = 0; step < 20; ++step) {
            if (list.lines().value(list.cursor()).id() == id)
                return;
            press(Qt::Key_J);
        }
    };
    moveTo(QStringLiteral("command"));
    ASSERT_EQ(list.lines().value(list.cursor()).id(), QStringLiteral("command"));
    EXPECT_TRUE(textsOf(screen).contains(QStringLiteral("Use Quillmore from any terminal.")));

    const QString link = bin + QStringLiteral("/quillmore");
    press(Qt::Key_Return);
    ASSERT_TRUE(
        waitUntil([&] { return textsOf(screen).contains(QStringLiteral("Type quillmore help in any terminal.")); }));
    // The link leads to the running executable, which here is the test program and not the built
    // command. Both sides are resolved so that only the real file counts.
    EXPECT_EQ(QFileInfo(QFileInfo(link).symLinkTarget()).canonicalFilePath(),
        QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    settleChanges();
    saveSnapshot(window(), QStringLiteral("desktop"), QStringLiteral("settings-command-installed"));

    // The same key on the same row now takes the link away again, and the row returns to its first
    // text.
    press(Qt::Key_Return);
    ASSERT_TRUE(
        waitUntil([&] { return textsOf(screen).contains(QStringLiteral("Use Quillmore from any terminal.")); }));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    qputenv("PATH", path);
}

} // namespace command_line_app_ui_test
} // namespace
