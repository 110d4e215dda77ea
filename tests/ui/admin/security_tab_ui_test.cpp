// The Security tab against the GitHub stand-in: the open alerts most severe
// first with the header's counts, the package filter and its chip, the
// switch to the closed alerts, the dismiss menu of a row, the rights that
// hide it, and the failure and empty states.

#include "support/code_page_fixture.h"

#include "support/security_alert_json.h"
#include "admin/security_store.h"
#include "model/drop_state.h"
#include "model/overlays.h"
#include "support/ui_snapshot.h"
#include "support/url_catcher.h"
#include "ui/admin/security_tab.h"
#include "ui/kit/ghost_empty.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/text_block.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QJsonArray>

namespace {
namespace security_tab_ui_test {

const QString alertsPath = QStringLiteral("/repos/octo/widgets/dependabot/alerts");

// The push right decides whether rows offer "dismiss" and "reopen"; the tests vary nothing else
// about the repository.
GHRepo widgets(bool push)
{
    GHRepo made = Records::repo(QStringLiteral("octo/widgets"));
    made.htmlUrl = QStringLiteral("https://github.com/octo/widgets");
    made.permissions = GHRepo::Permissions{std::nullopt, push};
    return made;
}

// Served out of order, with two critical alerts, two for lodash and one whose severity is no known
// level, so that sorting, counting and filtering each have something to get wrong.
QJsonArray openAlerts()
{
    QJsonObject lodash = dependabotAlertJson(12, "lodash", "high");
    lodash.insert("dependency",
        QJsonObject{{"package", QJsonObject{{"ecosystem", "npm"}, {"name", "lodash"}}},
            {"manifest_path", "package-lock.json"}, {"scope", "development"}});
    lodash.insert("security_vulnerability",
        QJsonObject{{"vulnerable_version_range", "< 4.17.21"},
            {"first_patched_version", QJsonObject{{"identifier", "4.17.21"}}}});
    return {dependabotAlertJson(3, "semver", "medium"), lodash, dependabotAlertJson(9, "b-crate", "critical"),
        dependabotAlertJson(8, "Axios", "critical"), dependabotAlertJson(2, "left-pad", "unrated"),
        dependabotAlertJson(5, "lodash", "low")};
}

// Alerts numbered from 100, dismissed at even positions and fixed at odd ones. So the first is
// #100 "old-0", dismissed, and the second is #101 "old-1", fixed; the tests that click on rows 0
// and 1 count on this.
QJsonArray closedAlerts(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        QJsonObject alert = dependabotAlertJson(100 + i, QStringLiteral("old-%1").arg(i), "high",
            i % 2 ? QStringLiteral("fixed") : QStringLiteral("dismissed"));
        if (i % 2 == 0) {
            alert.insert("dismissed_reason", "not_used");
            alert.insert("dismissed_by", QJsonObject{{"login", "octocat"}});
        }
        list.append(alert);
    }
    return list;
}

class SecurityTabTest : public CodePageFixture {
protected:
    explicit SecurityTabTest(bool push = true)
        : CodePageFixture(widgets(push))
    {
        // The handler is global to the process and points at a member of this fixture. The
        // destructor takes it away again before the member is gone.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        serve(openAlerts(), closedAlerts(3));
    }
    ~SecurityTabTest() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    // Sets what the next loads will get. The arrays are captured by value, since the route answers
    // long after this call has returned. Calling it again in the middle of a test changes the
    // answers from then on, but not what the tab already shows.
    void serve(const QJsonArray& open, const QJsonArray& closed)
    {
        apiStandIn().route("GET", alertsPath, [open, closed](const RecordedRequest& request) {
            return StandIn::json(200, request.queryItem("state") == "open" ? open : closed);
        });
    }

    // Called by each test once its routes are set, because the open alerts are asked for here. The
    // wait ends on a failed load as well: loaded() says that an answer came, not that it was a
    // good one.
    void build()
    {
        auto* store = new SecurityStore(
            page->repo(), {model.session(), model.overlays(), model.featureGate(), model.attention()});
        tab = new SecurityTab(*page, store, &window);
        column->addWidget(tab);
        showWindow();
        ASSERT_TRUE(waitUntil([&] { return tab->store().loaded(); }));
        settleChanges();
    }

    // The texts a person could see in the tab. Labels come first and text blocks after them, not
    // in their order on screen, so the tests ask whether a text is contained. That compares whole
    // entries: "none" doesn't match "none open".
    QStringList texts() const
    {
        QStringList shown;
        for (const KitLabel* label : tab->findChildren<KitLabel*>()) {
            // Visibility is judged relative to the tab, which leaves out the labels of a state
            // that is hidden at the moment.
            if (label->isVisibleTo(tab))
                shown << label->givenText();
        }
        for (const TextBlock* block : tab->findChildren<TextBlock*>()) {
            if (block->isVisibleTo(tab))
                shown << block->text();
        }
        return shown;
    }
    // The alert numbers of the rows, top to bottom.
    QList<qint64> rows() const
    {
        // The map is keyed by row, so its values come out from top to bottom whatever order the
        // store has them in. An alert without a row isn't shown and is skipped.
        QMap<qsizetype, qint64> byRow;
        for (const GHDependabotAlert& alert : tab->store().open() + tab->store().closed()) {
            if (const std::optional<qsizetype> row = tab->list().rowOfKey(QString::number(alert.number)))
                byRow.insert(*row, alert.number);
        }
        return byRow.values();
    }
    // A point inside the control left of a row's GitHub icon: "dismiss" or "reopen".
    QPoint controlOf(qsizetype row) const
    {
        const QRectF frame = tab->list().rowRect(row);
        // From the right edge come 16 of margin, the icon's 22 and a gap of 8; 14 more lands
        // inside the control, 60 from the edge in all. The point is the same whether or not the
        // row has a control, so a test can also click where none should be.
        return QPointF(frame.right() - 16 - 22 - 8 - 14, frame.center().y()).toPoint();
    }
    QPoint iconOf(qsizetype row) const
    {
        const QRectF frame = tab->list().rowRect(row);
        // The middle of the icon: 16 of margin and half of its 22.
        return QPointF(frame.right() - 16 - 11, frame.center().y()).toPoint();
    }
    void clickList(QPoint at)
    {
        QTest::mouseClick(tab->list().viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        settleChanges();
    }
    void clickNamed(const QString& name)
    {
        auto* button = tab->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        click(button);
        settleChanges();
    }
    // How many times the list with this state was requested. The state must be written just as the
    // query has it, with commas for the closed ones.
    qsizetype loadsOf(const QString& state) const
    {
        qsizetype count = 0;
        for (const RecordedRequest& request : apiStandIn().requestsTo(alertsPath))
            count += request.queryItem("state") == state;
        return count;
    }

    UrlCatcher browser;
    SecurityTab* tab = nullptr;
};

// The rights are fixed when the fixture is built, and the test framework builds it without
// arguments, so a repository without push rights needs a class of its own.
class SecurityTabReadOnlyTest : public SecurityTabTest {
protected:
    SecurityTabReadOnlyTest()
        : SecurityTabTest(false)
    {
    }
};

TEST_F(SecurityTabTest, OpenAlertsShowMostSevereFirstAndTheHeaderCountsEveryOne)
{
    build();
    // Critical, critical, high, medium, low, and the unrated one last. The header names the
    // critical and high counts; the other three are in the total alone.
    EXPECT_EQ(rows(), QList<qint64>({8, 9, 12, 3, 5, 2}));
    EXPECT_TRUE(texts().contains("6 open · 2 critical, 1 high")) << texts().join(" | ").toStdString();
    EXPECT_EQ(page->securityCount(), 6);
    saveSnapshot(window, QStringLiteral("admin"), QStringLiteral("security-tab-open"));

    // The filter ignores letter case; the header still counts every alert.
    page->setSecurityPackage(QStringLiteral("Lodash"));
    settleChanges();
    EXPECT_EQ(rows(), QList<qint64>({12, 5}));
    EXPECT_TRUE(texts().contains("6 open · 2 critical, 1 high"));
    EXPECT_TRUE(texts().contains("Lodash"));
    saveSnapshot(window, QStringLiteral("admin"), QStringLiteral("security-tab-package"));

    // A filter that matches nothing brings up the empty state, but the count given to the page is
    // still that of all open alerts.
    page->setSecurityPackage(QStringLiteral("express"));
    settleChanges();
    EXPECT_EQ(tab->list().count(), 0);
    EXPECT_TRUE(texts().contains("No open alerts."));
    EXPECT_TRUE(texts().contains("Dependabot hasn't found a vulnerable dependency in widgets."));
    EXPECT_EQ(page->securityCount(), 6);

    clickNamed(QStringLiteral("packageChip"));
    EXPECT_FALSE(page->securityPackage());
    EXPECT_EQ(tab->list().count(), 6);

    // Row 0 is alert 8, so its number ends the address.
    clickList(iconOf(0));
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0], QUrl("https://github.com/octo/widgets/security/dependabot/8"));
    clickNamed(QStringLiteral("securityOnGitHub"));
    EXPECT_EQ(browser.opened.last(), QUrl("https://github.com/octo/widgets/security/dependabot"));
}

TEST_F(SecurityTabTest, EverySwitchToClosedLoadsThemAgainAndTheOpenListLoadsOnce)
{
    // Exactly 100 closed alerts bring up the note that there may be more on GitHub; the 99 served
    // further down don't.
    serve(openAlerts(), closedAlerts(100));
    build();
    clickNamed(QStringLiteral("showClosed"));
    ASSERT_TRUE(waitUntil([&] { return tab->store().closedLoaded(); }));
    settleChanges();
    EXPECT_EQ(tab->list().count(), 100);
    EXPECT_TRUE(texts().contains("100 closed"));
    EXPECT_TRUE(texts().contains("The latest 100. The rest are on GitHub."));
    saveSnapshot(window, QStringLiteral("admin"), QStringLiteral("security-tab-closed"));

    clickNamed(QStringLiteral("showOpen"));
    EXPECT_EQ(tab->list().count(), 6);
    serve(openAlerts(), closedAlerts(99));
    clickNamed(QStringLiteral("showClosed"));
    // The list still has rows from the first load, so the wait goes by what differs: a second
    // request, then 99 rows in place of 100.
    ASSERT_TRUE(waitUntil([&] { return loadsOf("dismissed,fixed,auto_dismissed") == 2; }));
    ASSERT_TRUE(waitUntil([&] { return tab->list().count() == 99; }));
    settleChanges();
    EXPECT_FALSE(texts().contains("The latest 100. The rest are on GitHub."));
    EXPECT_EQ(loadsOf("open"), 1);

    // A dismissed alert offers "reopen"; a fixed one offers nothing.
    clickList(controlOf(1));
    EXPECT_FALSE(model.overlays().dropdown());
    // The reply has to be in place before the click that sends the request.
    apiStandIn().route("PATCH", alertsPath + "/100", StandIn::json(200, dependabotAlertJson(100, "old-0")));
    clickList(controlOf(0));
    ASSERT_TRUE(waitUntil([&] { return toast() == "Reopened old-0 #100"; }));
    settleChanges();
    // The reopened alert moves over without another load: 99 closed become 98, and the page's
    // count goes from 6 to 7.
    EXPECT_EQ(tab->list().count(), 98);
    EXPECT_EQ(page->securityCount(), 7);
}

TEST_F(SecurityTabTest, TheDismissMenuOffersTheFiveReasonsAndTheChosenOneDismisses)
{
    build();
    clickList(controlOf(2)); // lodash #12
    // The shared pointer keeps the menu and its actions alive after the overlay drops it below, so
    // the action can still be called.
    const std::shared_ptr<const DropState> menu = model.overlays().dropdown();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->id, "dismiss:octo/widgets:12");
    QStringList titles;
    for (const DropItem& item : menu->items)
        titles << item.title;
    EXPECT_EQ(titles,
        QStringList({"a fix has started", "risk is tolerable", "no time to fix it", "the code isn't used",
            "the alert is wrong"}));
    saveSnapshot(window, QStringLiteral("admin"), QStringLiteral("security-tab-dismiss-menu"));

    QJsonObject dismissed = dependabotAlertJson(12, "lodash", "high", "dismissed");
    apiStandIn().route("PATCH", alertsPath + "/12", StandIn::json(200, dismissed));
    model.overlays().setDropdown(nullptr);
    // Index 3 is the fourth reason, "the code isn't used", which the toast repeats.
    menu->items[3].action();
    ASSERT_TRUE(waitUntil([&] { return toast() == "Dismissed lodash #12: the code isn't used"; }));
    settleChanges();
    EXPECT_EQ(rows(), QList<qint64>({8, 9, 3, 5, 2}));
    EXPECT_EQ(page->securityCount(), 5);
}

TEST_F(SecurityTabReadOnlyTest, WithoutPushRightsNoRowOffersDismissOrReopen)
{
    build();
    clickList(controlOf(0));
    EXPECT_FALSE(model.overlays().dropdown());
    clickNamed(QStringLiteral("showClosed"));
    ASSERT_TRUE(waitUntil([&] { return tab->store().closedLoaded(); }));
    settleChanges();
    clickList(controlOf(0));
    // Row 0 is the dismissed #100, which would offer "reopen" to someone with push rights. No
    // request to its path means that the click did nothing.
    EXPECT_TRUE(apiStandIn().requestsTo(alertsPath + "/100").isEmpty());
    clickList(iconOf(0));
    // One address in total: the icon works without push rights, and the two clicks beside it
    // opened nothing.
    EXPECT_EQ(browser.opened.size(), 1);
}

TEST_F(SecurityTabTest, AFailedOpenLoadExplainsInBothListsAndReportsNoCount)
{
    // Takes the place of the route from the constructor. It answers for both lists, as they share
    // the path.
    apiStandIn().route("GET", alertsPath, StandIn::errorReply(404, "Not Found"));
    build();
    const QString why = QStringLiteral("Only people who can manage widgets's security alerts can see them.");
    EXPECT_TRUE(texts().contains("Can't show the alerts."));
    EXPECT_TRUE(texts().contains(why));
    EXPECT_FALSE(texts().contains("none open"));
    // After a failure the page has no count at all, which is different from the 0 that an empty
    // list gives.
    EXPECT_FALSE(page->securityCount());
    // The state under the rows takes its whole height.
    auto* ghost = tab->findChild<GhostEmpty*>();
    ASSERT_NE(ghost, nullptr);
    EXPECT_GE(ghost->height(), ghost->sizeHint().height());
    saveSnapshot(window, QStringLiteral("admin"), QStringLiteral("security-tab-problem"));
    clickNamed(QStringLiteral("showClosed"));
    ASSERT_TRUE(waitUntil([&] { return tab->store().closedLoaded(); }));
    settleChanges();
    EXPECT_TRUE(texts().contains("Can't show the alerts."));
    // An empty closed list would say "none" here, which a failed load must not claim.
    EXPECT_FALSE(texts().contains("none"));
    EXPECT_EQ(tab->list().count(), 0);
}

TEST_F(SecurityTabTest, EmptyListsSayNoneAndTheirGhosts)
{
    serve(QJsonArray{}, QJsonArray{});
    build();
    EXPECT_TRUE(texts().contains("none open"));
    EXPECT_TRUE(texts().contains("No open alerts."));
    // A count of zero is known and reported, unlike after a failed load.
    EXPECT_EQ(page->securityCount(), 0);
    clickNamed(QStringLiteral("showClosed"));
    ASSERT_TRUE(waitUntil([&] { return tab->store().closedLoaded(); }));
    settleChanges();
    EXPECT_TRUE(texts().contains("none"));
    EXPECT_TRUE(texts().contains("Nothing closed yet."));
    EXPECT_TRUE(texts().contains("Fixed and dismissed alerts show up here."));
}

} // namespace security_tab_ui_test
} // namespace
