#include "support/app_shell_fixture.h"

#include "admin/new_release.h"
#include "app/main_view.h"
#include "model/code_request.h"
#include "support/ui_snapshot.h"
#include "ui/admin/new_release_card.h"
#include "ui/code/repo_page.h"
#include "ui/code/repos_screen.h"
#include "ui/kit/glass_segments.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
namespace new_release_reach_ui_test {

// The new-release panel over the running window for mona/app, whose tags,
// branches and releases GitHub lists as below.
class NewReleaseReachTest : public AppShellTest {
protected:
    NewReleaseReachTest()
    {
        mayPushToApp();
        const auto named = [](const QStringList& names) {
            QJsonArray list;
            // Each entry gets the same commit sha, so tags and branches differ here by name alone.
            for (const QString& name : names)
                list.append(QJsonObject{{"name", name}, {"commit", QJsonObject{{"sha", QStringLiteral("abc123")}}}});
            return list;
        };
        // The first test expects v1.4.1 as the suggested tag and "changes since v1.4.0", so the
        // suggestion counts the last part of v1.4.0 up by one.
        apiStandIn().route("GET", base + QStringLiteral("/tags"), StandIn::json(200, named({"v1.4.0", "v1.3.2"})));
        apiStandIn().route("GET", base + QStringLiteral("/branches"),
            StandIn::json(200, named({"main", "release/one-point-five-maintenance"})));
        // v2.0.0 exists as a draft release but is not among the tags above. It therefore leaves
        // the suggestion at v1.4.1, and typing it still gives alreadyReleased.
        apiStandIn().route("GET", base + QStringLiteral("/releases"),
            StandIn::json(200, QJsonArray{release(3, "v2.0.0", true), release(2, "v1.4.0", false)}));
        apiStandIn().route("POST", base + QStringLiteral("/releases/generate-notes"),
            StandIn::json(200,
                QJsonObject{{"name", "v1.4.1"},
                    {"body",
                        "## What's Changed\n* Fix the pipeline by @mona in #12\n\n**Full Changelog**: v1.4.0...v1.4.1"}}));
        // The answer is the same whatever was sent, with id 9 and prerelease false. A test of the
        // chosen kind must look at the request, and the id comes back in the navigation target.
        apiStandIn().route("POST", base + QStringLiteral("/releases"), StandIn::json(201, release(9, "v1.4.1", false)));
    }

    static QJsonObject release(qint64 id, const char* tag, bool draft)
    {
        return {{"id", id}, {"tag_name", tag}, {"draft", draft}, {"prerelease", false},
            {"created_at", "2026-01-01T00:00:00Z"},
            {"html_url", QStringLiteral("https://github.com/mona/app/releases/tag/") + tag}};
    }

    // Started and shown, with the panel opened for mona/app the way a person
    // does it: Code, the Releases tab, "new release".
    void openPanel()
    {
        makeApp();
        window().resize(1200, 760);
        activate();
        startAndWaitFor(Kind::ready);
        ASSERT_TRUE(waitUntil([&] { return window().mainView() != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return app->model().repositories().repos().size() == 2; }));
        clickOn(window().findChild<QAbstractButton*>(QStringLiteral("tab.code")));
        auto* screen = window().findChild<ReposScreen*>();
        ASSERT_TRUE(screen && screen->page());
        GlassSegments* bar = screen->page()->tabBar();
        // The tabs are segments of one widget and not buttons of their own, so the click is aimed
        // at the middle of the label's frame.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->labelFrame(QStringLiteral("releases")).center().toPoint());
        settleChanges();
        QAbstractButton* newRelease = nullptr;
        // The button is looked up again on each pass and accepted once it is visible, so the click
        // below does not go to a hidden one.
        ASSERT_TRUE(waitUntil([&] {
            newRelease = screen->page()->findChild<QAbstractButton*>(QStringLiteral("newRelease"));
            return newRelease && newRelease->isVisible();
        }));
        clickOn(newRelease);
        ASSERT_TRUE(waitUntil([&] { return sheet() && card() && card()->panel().loaded(); }));
        sheet()->settle();
        settleChanges();
    }

    // Null means that no sheet is open, or that the main view does not exist yet. The tests wait
    // for this null to see that the panel has closed.
    CentredSheet* sheet() { return window().mainView() ? window().mainView()->newReleaseSheet() : nullptr; }
    NewReleaseCard* card() { return sheet() ? qobject_cast<NewReleaseCard*>(sheet()->panel()) : nullptr; }
    // Finds a widget of the card by object name and type, and gives null when either does not
    // match. The card must be open, since card() is dereferenced unchecked.
    template <class T = QWidget>
    T* part(const char* name)
    {
        return card()->findChild<T*>(QString::fromLatin1(name));
    }
    QString text(const char* name) { return part<KitLabel>(name)->givenText(); }

    // Keys go in at the caret or replace the selection. Callers that want a new value call
    // selectAll first, or the text would be added to what is there.
    void typeInto(QWidget* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
        settleChanges();
    }

    // Declared last, yet initialised before the constructor's body runs, which already builds the
    // routes from it.
    const QString base = QStringLiteral("/repos/mona/app");
};

TEST_F(NewReleaseReachTest, TheTagIsSuggestedCheckedAndTheNotesWrittenByGitHub)
{
    openPanel();
    auto* tag = part<QLineEdit>("releaseTag");
    EXPECT_EQ(tag->text(), QStringLiteral("v1.4.1"));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == tag; }));
    EXPECT_EQ(text("releasePrompt"), QStringLiteral("~/app"));
    EXPECT_EQ(text("releaseSince"), QStringLiteral("changes since v1.4.0"));
    EXPECT_EQ(text("releaseHint"), QStringLiteral("becomes the latest release of app"));

    // A released draft's tag is refused; a bad name too.
    tag->selectAll();
    typeInto(tag, QStringLiteral("v2.0.0"));
    EXPECT_EQ(card()->panel().tagProblem(), NewReleasePanel::TagStatus::alreadyReleased);
    // Ctrl+Return publishes, as the publishing test shows. With a refused tag it must send
    // nothing, so the loop below expects no method but GET on the releases path.
    press(Qt::Key_Return, Qt::ControlModifier);
    for (const RecordedRequest& request : apiStandIn().requestsTo(base + QStringLiteral("/releases")))
        EXPECT_EQ(request.method, "GET");
    tag->selectAll();
    // Git allows no two dots in a row in a ref name, so v1..4 can't become a tag and there is
    // nothing to generate notes for.
    typeInto(tag, QStringLiteral("v1..4"));
    EXPECT_FALSE(part<QAbstractButton>("releaseGenerate")->isEnabled());
    saveSnapshot(window(), "admin", "new-release-tag-problem");

    // Return moves on to the title, then to the notes.
    tag->selectAll();
    typeInto(tag, QStringLiteral("v1.4.1"));
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), part("releaseTitle"));
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), part("releaseNotes"));

    // Text typed beforehand must survive: the generated notes are added after it, with a blank
    // line between.
    typeInto(part("releaseNotes"), QStringLiteral("Highlights first."));
    QTest::mouseClick(part<QAbstractButton>("releaseGenerate"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !card()->panel().generating(); }));
    settleChanges();
    EXPECT_TRUE(part<QPlainTextEdit>("releaseNotes")
                    ->toPlainText()
                    .startsWith(QStringLiteral("Highlights first.\n\n## What's Changed")));
    EXPECT_EQ(part<QLineEdit>("releaseTitle")->text(), QStringLiteral("v1.4.1"));
    const QJsonObject asked =
        QJsonDocument::fromJson(apiStandIn().requestsTo(base + QStringLiteral("/releases/generate-notes")).last().body)
            .object();
    // The whole object is compared, so an extra or missing field fails too. The previous tag is
    // the newest listed one, v1.4.0.
    EXPECT_EQ(
        asked, (QJsonObject{{"tag_name", "v1.4.1"}, {"target_commitish", "main"}, {"previous_tag_name", "v1.4.0"}}));
    saveSnapshot(window(), "admin", "new-release-notes");
}

TEST_F(NewReleaseReachTest, AScreenReaderHearsEveryControlOfThePanelByName)
{
    openPanel();
    const auto named = [&](const char* object) {
        return QAccessible::queryAccessibleInterface(part(object))->text(QAccessible::Name);
    };
    EXPECT_EQ(named("releaseTag"), "tag");
    EXPECT_EQ(named("releaseTitle"), "title");
    EXPECT_EQ(named("releaseNotes"), "notes");
    EXPECT_EQ(named("releaseTarget"), "from main");
    EXPECT_EQ(named("releaseCancel"), "cancel");
    // The expected name comes from the panel's own publishLabel, so this checks that the button
    // speaks its label, not how the label is worded.
    EXPECT_EQ(named("releasePublish"),
        NewReleasePanel::publishLabel(QStringLiteral("v1.4.1"), card()->panel().kind(), false));
    // Sweeps up the visible buttons not named above. A failure prints the widget's class, as a
    // nameless button has little else to be found by.
    for (QWidget* each : card()->findChildren<QWidget*>()) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(each);
        if (each->isVisible() && access && access->role() == QAccessible::Button) {
            EXPECT_FALSE(access->text(QAccessible::Name).isEmpty()) << each->metaObject()->className();
        }
    }
}

TEST_F(NewReleaseReachTest, PublishingClosesThePanelAndAsksForTheNewRelease)
{
    openPanel();
    QTest::mouseClick(part<QAbstractButton>("releaseKind-pre-release"), Qt::LeftButton);
    settleChanges();
    EXPECT_EQ(text("releaseHint"), QStringLiteral("marked as not ready for production"));
    part<QLineEdit>("releaseTag")->setFocus();
    press(Qt::Key_Return, Qt::ControlModifier);
    // The model lets go of the repository once publishing is through, so the request has been
    // recorded by the time it is read below.
    ASSERT_TRUE(waitUntil([&] { return !app->model().newRelease().repo().has_value(); }));
    const QJsonObject sent =
        QJsonDocument::fromJson(apiStandIn().requestsTo(base + QStringLiteral("/releases")).last().body).object();
    EXPECT_EQ(sent[QStringLiteral("prerelease")], true);
    EXPECT_EQ(sent[QStringLiteral("target_commitish")], QStringLiteral("main"));
    EXPECT_EQ(overlays().toast(), QStringLiteral("Published v1.4.1"));
    ASSERT_TRUE(navigation().codeRequest().has_value());
    EXPECT_EQ(navigation().codeRequest()->target, CodeTarget::releases(9));
    // The sheet may outlast the model's change for a moment, hence a wait and not a plain check.
    ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }));
}

TEST_F(NewReleaseReachTest, EscapeAndAClickOutsideClose)
{
    openPanel();
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }));
    EXPECT_FALSE(app->model().newRelease().repo().has_value());

    // Opens the panel through the model this time, without the walk through the Code page.
    app->model().newRelease().setRepo(app->model().repositories().repoNamed(QStringLiteral("mona/app")));
    ASSERT_TRUE(waitUntil([&] { return card() != nullptr; }));
    sheet()->settle();
    // A fresh panel: nothing of the last one stays.
    EXPECT_FALSE(card()->panel().problem().has_value());
    // The point lies in the sheet's top left corner, away from the centred card, so it counts as a
    // click outside.
    QTest::mouseClick(sheet(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }));
    EXPECT_FALSE(app->model().newRelease().repo().has_value());
}

} // namespace new_release_reach_ui_test
} // namespace
