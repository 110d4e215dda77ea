// The Security tab in the whole application against the GitHub stand-in:
// reached from the repository page's tab bar and from a code request for
// one package, with open and closed alerts.

#include "support/app_shell_fixture.h"

#include "support/security_alert_json.h"
#include "admin/security_store.h"
#include "code/repo_detail.h"
#include "model/code_target.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "support/task_wait.h"
#include "support/ui_snapshot.h"
#include "ui/admin/security_tab.h"
#include "ui/code/repo_page.h"
#include "ui/code/repos_screen.h"
#include "ui/kit/fonts.h"
#include "ui/kit/glass_segments.h"
#include "ui/kit/painted_list.h"

#include <QAbstractButton>
#include <QJsonArray>

namespace {
namespace security_app_ui_test {

const QString alertsPath = QStringLiteral("/repos/mona/app/dependabot/alerts");

// The alerts are served by falling number, not by severity, so a list sorted most severe first
// differs from the reply: 41, 40, 39, 38 has to become 41, 39, 40, 38. Two of them are for lodash,
// which gives the package filter more than one row to keep.
QJsonArray open()
{
    QJsonObject lodash = dependabotAlertJson(41, "lodash", "critical");
    lodash.insert("dependency",
        QJsonObject{{"package", QJsonObject{{"ecosystem", "npm"}, {"name", "lodash"}}},
            {"manifest_path", "package-lock.json"}, {"scope", "runtime"}});
    lodash.insert("security_vulnerability",
        QJsonObject{{"vulnerable_version_range", "< 4.17.21"},
            {"first_patched_version", QJsonObject{{"identifier", "4.17.21"}}}});
    return {lodash, dependabotAlertJson(40, "semver", "medium"), dependabotAlertJson(39, "minimist", "high"),
        dependabotAlertJson(38, "lodash", "low")};
}

// One alert for each way of being closed: dismissed by a person with a reason, fixed, and
// dismissed automatically.
QJsonArray closed()
{
    QJsonObject dismissed = dependabotAlertJson(30, "tar", "high", "dismissed");
    dismissed.insert("dismissed_reason", "tolerable_risk");
    dismissed.insert("dismissed_by", QJsonObject{{"login", "mona"}});
    dismissed.insert("dismissed_at", "2026-01-08T00:00:00Z");
    QJsonObject fixed = dependabotAlertJson(29, "follow-redirects", "medium", "fixed");
    fixed.insert("fixed_at", "2026-01-05T00:00:00Z");
    return {dismissed, fixed, dependabotAlertJson(28, "debug", "low", "auto_dismissed")};
}

class SecurityAppTest : public AppShellTest {
protected:
    SecurityAppTest()
    {
        mayPushToApp();
        // A repository with commits: an empty one shows its card in place of the tab.
        apiStandIn().route("GET", QStringLiteral("/repos/mona/app/contents"), StandIn::json(200, QJsonArray{}));
        // Both lists come from one path and differ in the "state" query item. Whatever isn't
        // "open" gets the closed alerts.
        apiStandIn().route("GET", alertsPath, [](const RecordedRequest& request) {
            return StandIn::json(200, request.queryItem("state") == "open" ? open() : closed());
        });
    }

    // A null point means the middle of the widget. QPoint(0, 0) is null too, so the top left
    // corner can't be asked for. A missing widget fails the test but returns from this helper
    // alone; the test itself goes on.
    void click(QWidget* widget, QPoint at = {})
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        QApplication::processEvents();
        settleChanges();
    }

    // Looked up at each call and null while there is no repository screen, so no pointer is kept
    // across a change of page.
    RepoPage* page()
    {
        auto* screen = window().findChild<ReposScreen*>();
        return screen ? screen->page() : nullptr;
    }
    // Null while another tab of the page is shown, which is how the test below sees that the tab
    // has gone.
    SecurityTab* tab() { return page() ? page()->findChild<SecurityTab*>() : nullptr; }

    // The alert numbers from top to bottom. Each alert in the store is looked up in the list by
    // its number, and the map sorts the hits by row. Alerts that are filtered out or belong to the
    // other list have no row and drop out. The tab must exist.
    QList<qint64> rows()
    {
        QMap<qsizetype, qint64> byRow;
        for (const GHDependabotAlert& alert : tab()->store().open() + tab()->store().closed()) {
            if (const std::optional<qsizetype> row = tab()->list().rowOfKey(QString::number(alert.number)))
                byRow.insert(*row, alert.number);
        }
        return byRow.values();
    }
};

TEST_F(SecurityAppTest, TheTabBarReachesOpenAndClosedAlertsAndACodeRequestNarrowsToAPackage)
{
    makeApp();
    startAndWaitFor(Kind::ready);
    window().resize(1200, 760);
    activate();
    // The code tab is clicked after both repositories have arrived, so that the page has a
    // repository to show.
    ASSERT_TRUE(waitUntil([&] { return app->model().repositories().repos().size() == 2; }));
    click(window().findChild<QAbstractButton*>(QStringLiteral("tab.code")));
    ASSERT_NE(page(), nullptr);
    ASSERT_EQ(page()->detail().repo().fullName, QStringLiteral("mona/app"));

    GlassSegments* bar = page()->tabBar();
    ASSERT_TRUE(bar->shownTexts().join(u' ').contains(QStringLiteral("Security"), Qt::CaseInsensitive));
    click(bar, bar->labelFrame(QStringLiteral("security")).center().toPoint());
    ASSERT_EQ(page()->detail().tab(), QStringLiteral("security"));
    ASSERT_NE(tab(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return tab()->store().loaded(); }));
    settleChanges();
    EXPECT_EQ(rows(), QList<qint64>({41, 39, 40, 38}));
    // The tab's count reaches the bar's label.
    EXPECT_TRUE(waitUntil([&] {
        // The count reaches the label some turns after the load, so the changes are settled before
        // each look. The bar is fetched again each time, because a new label means a new bar.
        settleChanges();
        return page()->tabBar()->shownTexts().join(u' ').contains(QStringLiteral("Security 4"), Qt::CaseInsensitive);
    }));
    saveSnapshot(window(), QStringLiteral("admin"), QStringLiteral("security-open"));

    click(tab()->findChild<QAbstractButton*>(QStringLiteral("showClosed")));
    ASSERT_TRUE(waitUntil([&] { return tab()->store().closedLoaded(); }));
    settleChanges();
    EXPECT_EQ(rows(), QList<qint64>({30, 29, 28}));
    saveSnapshot(window(), QStringLiteral("admin"), QStringLiteral("security-closed"));

    // Leaving the tab and asking for one package's alerts brings a new tab, narrowed.
    // The bar is made anew when a label changes.
    bar = page()->tabBar();
    click(bar, bar->labelFrame(QStringLiteral("readme")).center().toPoint());
    EXPECT_EQ(tab(), nullptr);
    // The package is asked for in capitals although the alerts say "lodash": the match ignores
    // case, while the page keeps the name as it was given.
    finish(
        app->model().opener().openInCode(QStringLiteral("mona/app"), CodeTarget::security(QStringLiteral("LODASH"))));
    settleChanges();
    ASSERT_NE(tab(), nullptr);
    // The tab was left on the closed alerts, but the new one starts with the open ones.
    EXPECT_FALSE(tab()->showClosed());
    ASSERT_TRUE(waitUntil([&] { return tab()->store().loaded(); }));
    settleChanges();
    EXPECT_EQ(rows(), QList<qint64>({41, 38}));
    EXPECT_EQ(page()->detail().securityPackage(), QStringLiteral("LODASH"));
    saveSnapshot(window(), QStringLiteral("admin"), QStringLiteral("security-package"));
}

// The update bot's open pull request for a package puts "fix #N" on that
// package's open alerts; GitHub's account type makes it a bot's, whatever
// its login says, and the button opens the pull request.
TEST_F(SecurityAppTest, AnOpenAlertOffersTheBotsPullRequestThatFixesIt)
{
    // The two pull requests mislead by login on purpose. "renovate" doesn't look like a bot but
    // has the type Bot; "helper[bot]" looks like one but has the type User.
    QJsonObject bump = Records::issueJson(5, "open", "2026-01-09T00:00:00Z", QStringLiteral("mona/app"), true);
    bump.insert("title", "Bump lodash from 4.17.20 to 4.17.21");
    bump.insert("user", QJsonObject{{"login", "renovate"}, {"type", "Bot"}});
    QJsonObject person = Records::issueJson(6, "open", "2026-01-09T00:00:00Z", QStringLiteral("mona/app"), true);
    person.insert("title", "Bump semver to 7.5.2");
    person.insert("user", QJsonObject{{"login", "helper[bot]"}, {"type", "User"}});
    apiStandIn().route("GET", "/repos/mona/app/issues", StandIn::json(200, QJsonArray{bump, person}));
    makeApp();
    startAndWaitFor(Kind::ready);
    window().resize(1200, 760);
    activate();
    // Both pull requests must be in the model before the tab opens, or the missing button on
    // semver's alert could just mean that they hadn't loaded.
    ASSERT_TRUE(waitUntil([&] { return app->model().repositories().conversations().size() == 2; }));
    click(window().findChild<QAbstractButton*>(QStringLiteral("tab.code")));
    ASSERT_NE(page(), nullptr);
    GlassSegments* bar = page()->tabBar();
    click(bar, bar->labelFrame(QStringLiteral("security")).center().toPoint());
    ASSERT_NE(tab(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return tab()->store().loaded(); }));
    settleChanges();
    saveSnapshot(window(), QStringLiteral("admin"), QStringLiteral("security-fix-button"));

    // The button sits left of "dismiss", which sits left of the GitHub icon.
    const double dismissWidth = QFontMetricsF(monoFont(12)).horizontalAdvance(QStringLiteral("dismiss")) + 20;
    const auto fixPoint = [&](qint64 number) {
        const QRectF frame = tab()->list().rowRect(*tab()->list().rowOfKey(QString::number(number)));
        // Counted from the row's right edge: 16 of margin, 22 for the icon, 8 of gap, the width of
        // "dismiss", 6 of gap, then 12 into the button. If the word is 50 wide, "dismiss" takes 70
        // and the point lies 134 from the edge. A change to the row's layout has to be followed
        // here. The alert must have a row, since the lookup is dereferenced unchecked.
        return QPointF(frame.right() - 16 - 22 - 8 - dismissWidth - 6 - 12, frame.center().y()).toPoint();
    };
    // semver's pull request is a person's, so its alert has no button: the click falls on the row.
    QTest::mouseClick(tab()->list().viewport(), Qt::LeftButton, {}, fixPoint(40));
    settleChanges();
    // Opening a pull request would have left the code section.
    EXPECT_EQ(app->model().navigation().section(), AppSection::code);

    QTest::mouseClick(tab()->list().viewport(), Qt::LeftButton, {}, fixPoint(41));
    // 5 is the number of the bot's pull request for lodash.
    EXPECT_TRUE(waitUntil([&] { return app->model().navigation().selection().values().contains(5); }));
}

} // namespace security_app_ui_test
} // namespace
