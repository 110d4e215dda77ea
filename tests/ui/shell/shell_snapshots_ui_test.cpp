// Renders the shell's components in their states into PNG files under the
// build folder (ui-snapshots/shell/, or QUILLMORE_SNAPSHOT_DIR), for a person
// to look at.

#include "support/shell_fixture.h"

#include "support/mission_access.h"
#include "support/records.h"
#include "ui/kit/grain.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_card.h"
#include "ui/kit/panel_header.h"
#include "ui/shell/command_row.h"
#include "ui/shell/idle_view.h"
#include "ui/shell/loading_screen.h"
#include "ui/shell/shell_text.h"
#include "ui/shell/split_screen.h"
#include "ui/shell/stat.h"
#include "ui/shell/status_bar.h"
#include "ui/shell/top_bar.h"
#include "ui/shell/window_controls.h"
#include "ui/shell/window_drag_area.h"

#include <QDir>
#include <QPainter>
#include <QVariantAnimation>

namespace {
// Its own names, apart from the files compiled with it.
namespace shell_snapshots_ui_test {

// Returns the absolute folder the pictures go into and creates it, missing parents included. An
// unset and an empty QUILLMORE_SNAPSHOT_DIR both fall back to a folder beside the application's
// own, and a relative one resolves against the working directory.
QString snapshotFolder()
{
    const QString chosen = qEnvironmentVariable("QUILLMORE_SNAPSHOT_DIR");
    const QString folder =
        chosen.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../ui-snapshots/shell") : chosen;
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

// A test builds its content with the helpers below, places it in the fixture's window and calls
// save() for each state worth a picture. The model keeps its state between saves, so a later
// picture also carries what the earlier steps of the same test have set.
class Snapshots : public ShellFixture {
protected:
    // The window as the person sees it: the dark base with grain under its
    // content, and the window buttons at the top left.
    void save(const QString& name, QSize size = {1320, 810})
    {
        window.resize(size);
        // Built anew for each picture and deleted at the end, so that repeated saves don't stack
        // several sets of buttons in the one window.
        auto* controls = new WindowControls(&window);
        controls->move(16, 10);
        controls->show();
        controls->raise();
        // Raised after the controls, so that whatever the layer holds is drawn over the window
        // buttons.
        layer->raise();
        // Pending layout and queued updates run first, because they can start the animations that
        // the loop below finishes.
        QApplication::processEvents();
        // Jumps running one-shot animations to their end, so the picture shows the resting state
        // and not a frame midway. Repeating ones have a loop count other than 1 and stay where
        // they are.
        for (QVariantAnimation* animation : window.findChildren<QVariantAnimation*>())
            if (animation->state() == QAbstractAnimation::Running && animation->loopCount() == 1)
                animation->setCurrentTime(animation->duration());
        QApplication::processEvents();
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // A new QImage starts with uninitialised pixels, so an opaque fill comes first and the
        // base colour and grain go on top of it.
        painter.fillRect(image.rect(), Qt::black);
        painter.fillRect(image.rect(), Palette::windowBase);
        Grain::paint(painter, image.rect(), 0.08);
        // DrawChildren alone leaves out the window's own background, which could otherwise paint
        // over the base and grain laid down above.
        window.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        const QString path = snapshotFolder() + u'/' + name + QStringLiteral(".png");
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        delete controls;
    }

    // Gives the model a user and three repositories, one with a name long enough to strain the
    // layout. The selected one is also the one with open issues, so the 12 belongs to the
    // repository in view.
    void signIn()
    {
        model.session().setMe(Records::user(QStringLiteral("octocat")));
        QList<GHRepo> repos;
        for (const char* name :
            {"octocat/quillmore", "octocat/hello-world", "octocat/a-very-long-repository-name-indeed"})
            repos.append(Records::repo(QString::fromLatin1(name)));
        repos[0].openIssuesCount = 12;
        model.repositories().setRepos(repos);
        model.repositories().setSelectedRepo(QStringLiteral("octocat/quillmore"));
    }

    // Adds a running mission that began 754 seconds ago, which the elapsed text gives as 12m (754
    // / 60, the rest dropped). The slug and branch are the same for all of them, so missions made
    // here differ by their prompt.
    Mission* mission(const QString& prompt)
    {
        MissionList& list = model.missions();
        auto* made = new Mission(Mission::Options{.prompt = prompt,
                                     .agent = Records::agent(QStringLiteral("claude")),
                                     .repo = Records::repo(QStringLiteral("octocat/quillmore")),
                                     .slug = QStringLiteral("m"),
                                     .branch = QStringLiteral("mission/m")},
            &list);
        MissionAccess(made).setStartedAt(clock.now().addSecs(-754));
        MissionAccess(made).setStatus(Mission::Status::of(Mission::Status::Kind::running));
        // setMissions takes the whole list, so the new mission is appended to the current ones to
        // keep those made earlier.
        list.setMissions(list.missions() + QList<Mission*>{made});
        return made;
    }

    TopBar* topBar()
    {
        return new TopBar(
            TopBar::Sources{model.session(), model.repositories(), model.navigation(), model.overlays(), model.inbox(),
                model.notifications(), model.missions(), model.composer(), model.opener(), [] { return new QWidget; }});
    }
};

TEST_F(Snapshots, LoadingScreen)
{
    Session& session = model.session();
    place(new LoadingScreen(session));
    auto* drag = new WindowDragArea(&window);
    drag->setGeometry(0, 0, 1320, 42);
    session.setBootStep(1);
    save(QStringLiteral("loading-starting"));

    // Set once, before the failures, so the pictures that follow share a retry time 24 seconds
    // ahead.
    session.setRetryAt(clock.now().addSecs(24));
    const QList<std::pair<QString, StartFailure>> failures{
        {QStringLiteral("nocli"), StartFailure::noCLI()},
        {QStringLiteral("signedout"), StartFailure::signedOut()},
        {QStringLiteral("offline"), StartFailure::offline()},
        {QStringLiteral("tokenrejected"), StartFailure::tokenRejected()},
        {QStringLiteral("ratelimited"), StartFailure::rateLimited(clock.now().addSecs(1800))},
        {QStringLiteral("other"),
            StartFailure::other(QStringLiteral("GitHub answered 502: the server had a problem "
                                               "while answering, and said nothing more about what went wrong."))},
    };
    for (const auto& [name, failure] : failures) {
        session.setPhase(Session::Phase::failedWith(failure));
        save(QStringLiteral("loading-failed-") + name);
    }
    // The phase still holds the last failure of the loop, so this picture shows the long "other"
    // message with a retry under way.
    session.setRetrying(true);
    save(QStringLiteral("loading-failed-retrying"));
}

TEST_F(Snapshots, MainWindowFrame)
{
    signIn();
    // The second line of the prompt is there to be dropped: the status bar names a mission by its
    // first line.
    mission(QStringLiteral("Fix the flaky login test\nmore"));
    mission(QStringLiteral("Second"));
    model.repositories().setLastSync(clock.now().addSecs(-42));
    // 420 requests left is under the limit of 500 at which the status bar starts to warn, so the
    // warning is in the picture.
    model.repositories().setRateLimit(RateLimit::Snapshot{420, 5000, clock.now().addSecs(900)});

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar());

    auto* list = new QWidget;
    auto* listColumn = new QVBoxLayout(list);
    for (const auto& [key, label, detail] : QList<std::tuple<QString, QString, QString>>{
             {QStringLiteral("n"), QStringLiteral("new mission"), QStringLiteral("Ctrl+J")},
             {QStringLiteral("r"), QStringLiteral("refresh"), QStringLiteral("Ctrl+R")},
             {QStringLiteral("↵"), QStringLiteral("open on github"),
                 QStringLiteral("a detail that is far too long to fit in the row")}})
        listColumn->addWidget(new CommandRow(key, label, detail));
    listColumn->addStretch(1);

    auto* detail = new QWidget;
    auto* detailColumn = new QVBoxLayout(detail);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->addWidget(
        new PanelHeader(true, ShellText::mono(QStringLiteral("octocat/quillmore #42"), 15, Palette::text),
            new Stat(QStringLiteral("files"), QStringLiteral("12"))));
    detailColumn->addWidget(new IdleView(model.repositories(), model.navigation(), false), 1);

    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(8, 0, 8, 8);
    auto* split = new SplitScreen(model.repositories(), model.navigation(), model.missions(), true, list, detail);
    holderLayout->addWidget(split);
    // The stretch gives the split screen all the height that the top bar leaves.
    layout->addWidget(holder, 1);
    place(column);
    split->statusBar()->setUpdateAvailable(QStringLiteral("0.9.0"));
    save(QStringLiteral("main-1320"));
    save(QStringLiteral("main-1140"), {1140, 700});

    model.repositories().setSyncRetryAt(clock.now().addSecs(9));
    model.repositories().setSyncFailure(StartFailure::offline());
    save(QStringLiteral("main-sync-failed"));
    // The sync failure from the step above is still set, so with the list gone the warning moves
    // from the list's strip to the status bar. save() finishes the transition before it draws.
    model.navigation().setShowListPanel(false);
    save(QStringLiteral("main-list-hidden"));
}

TEST_F(Snapshots, IdleViewEverywhere)
{
    signIn();
    model.navigation().setListTab(ListTab::all);
    auto* card = new PanelCard(new IdleView(model.repositories(), model.navigation(), true));
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    // The top margin leaves room for the window buttons, which save() puts at y 10.
    layout->setContentsMargins(8, 50, 8, 8);
    layout->addWidget(card);
    place(holder);
    save(QStringLiteral("idle-everywhere"), {1140, 700});
}

} // namespace shell_snapshots_ui_test
} // namespace
