// The dependency review card: what each state shows, the header's counts and
// colours, the cap on package rows, folding on the spring, advisory links,
// and snapshots under ui-snapshots/diff/.

#include "ui/diff/dependency_review_card.h"

#include "support/ui_snapshot.h"
#include "support/url_catcher.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/spring.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace dependency_review_card_ui_test {

using Advisory = GHDependencyChange::Vulnerability;
using Kind = DependencyRow::Kind;

// The link ends in the id, so a test that knows the id can work out the page a click must open, as
// AnAdvisoryOpensItsPage does. The braces fill the fields in their declared order.
Advisory advisory(const QString& severity, const QString& id, const QString& summary = QStringLiteral("A flaw"))
{
    return {severity, id, summary, QStringLiteral("https://github.test/advisories/") + id};
}

// An empty optional means that side has no version: added packages pass {} for `from` and removed
// ones pass {} for `to`. Ecosystem and manifest are fixed here, and a test that needs another
// manifest, licence or scope sets it on the returned row.
DependencyRow package(Kind kind, const QString& name, std::optional<QString> from, std::optional<QString> to)
{
    DependencyRow row;
    row.kind = kind;
    row.name = name;
    row.ecosystem = QStringLiteral("npm");
    row.manifest = QStringLiteral("package-lock.json");
    row.from = std::move(from);
    row.to = std::move(to);
    return row;
}

// An empty list is a valid argument and still gives the Changes state, which the card must treat
// like None.
DependencyReview::State changes(QList<DependencyRow> rows) { return DependencyReview::Changes{std::move(rows)}; }

// GoogleTest builds a new fixture for each test, so a card starts without a state and with its
// default fold, and neither leaks from one test into the next.
class Card : public testing::Test {
protected:
    Card() { card.resize(720, 40); }

    // The state goes in first because the size hint depends on it. A test may call this several
    // times on the same card, which also checks that the widgets of the former state are replaced.
    void show(const DependencyReview::State& state)
    {
        card.setState(state);
        card.resize(720, card.sizeHint().height());
        card.show();
        QApplication::processEvents();
    }
    KitLabel* labelNamed(const QString& name) const { return card.findChild<KitLabel*>(name); }
    // isHidden() looks at the label's own flag, so a label still counts when only a parent of it
    // is hidden. The order is that in which findChildren walks the card, and tests read it as the
    // order on screen.
    QStringList texts() const
    {
        QStringList all;
        for (const KitLabel* label : card.findChildren<KitLabel*>())
            if (!label->isHidden())
                all.append(label->givenText());
        return all;
    }
    // Runs the fold's spring to its end without waiting for it.
    void settle()
    {
        // Setting the end time stops a Qt animation even when it is paused, so this also finishes
        // a spring that a test has frozen midway. With no spring under way, only the resize below
        // takes place.
        if (QVariantAnimation* spring = runningSpring())
            spring->setCurrentTime(Springs::fold.durationMs());
        // The card is a window of its own here, with no parent layout to resize it, so it has to
        // be given the height that the finished fold asks for.
        card.resize(720, card.sizeHint().height());
        QApplication::processEvents();
    }
    QVariantAnimation* runningSpring() const
    {
        // A paused spring counts as running, since only Stopped is passed over. That lets settle()
        // find the one that the header test pauses.
        for (auto* spring : card.findChildren<QVariantAnimation*>(QStringLiteral("foldSpring")))
            if (spring->state() != QAbstractAnimation::Stopped)
                return spring;
        return nullptr;
    }
    QWidget* packages() const { return card.findChild<QWidget*>(QStringLiteral("packages")); }
    // Rows are known by the "package:" prefix of their object names. Hidden rows count too, so the
    // number tells how many rows were built and not how many are on screen.
    qsizetype packageRows() const
    {
        qsizetype count = 0;
        for (const QWidget* child : card.findChildren<QWidget*>())
            count += child->objectName().startsWith(QStringLiteral("package:"));
        return count;
    }

    DependencyReviewCard card;
};

// Loading and Unavailable take a single line, while None and an empty list of changes must leave
// no trace of the card.
TEST_F(Card, ShowsALineWhileLoadingOrUnavailableAndNothingWithoutChanges)
{
    show(DependencyReview::Loading{});
    EXPECT_TRUE(texts().contains(QStringLiteral("checking dependency changes…")));
    EXPECT_EQ(card.sizeHint().height(), 36);

    show(DependencyReview::Unavailable{QStringLiteral("the dependency graph is off")});
    // Comparing the whole list, not just searching it, also proves that the loading line is gone.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Changes dependencies · the dependency graph is off")});

    for (const DependencyReview::State& empty : {DependencyReview::State(DependencyReview::None{}), changes({})}) {
        show(empty);
        // findChildren sees hidden widgets too, so the line of the Unavailable state must really
        // be gone from the card and not merely be out of sight.
        EXPECT_TRUE(card.findChildren<QWidget*>().isEmpty());
        EXPECT_EQ(card.sizeHint().height(), 0);
    }
}

// Walks from one moderate advisory (warn colour, singular) to a moderate and a high one (danger
// colour, plural), then to a severity that the card has no rank for.
TEST_F(Card, CountsVulnerabilitiesInTheColourOfTheWorst)
{
    DependencyRow moderate = package(Kind::added, QStringLiteral("left-pad"), {}, QStringLiteral("1.0.0"));
    moderate.introduced = {advisory(QStringLiteral("moderate"), QStringLiteral("GHSA-m"))};
    show(changes({moderate}));
    ASSERT_NE(labelNamed(QStringLiteral("vulnerabilities")), nullptr);
    EXPECT_EQ(labelNamed(QStringLiteral("vulnerabilities"))->givenText(), QStringLiteral("1 known vulnerability"));
    EXPECT_EQ(labelNamed(QStringLiteral("vulnerabilities"))->palette().color(QPalette::WindowText), Palette::warn);

    DependencyRow high = package(Kind::added, QStringLiteral("lodash"), {}, QStringLiteral("4.17.0"));
    high.introduced = {advisory(QStringLiteral("high"), QStringLiteral("GHSA-h"))};
    // The moderate package comes first in the list, so the danger colour shows that the worst
    // severity decides and not the first one met. One advisory in each package gives the count of
    // 2.
    show(changes({moderate, high}));
    EXPECT_EQ(labelNamed(QStringLiteral("vulnerabilities"))->givenText(), QStringLiteral("2 known vulnerabilities"));
    EXPECT_EQ(labelNamed(QStringLiteral("vulnerabilities"))->palette().color(QPalette::WindowText), Palette::danger);
    EXPECT_EQ(texts().mid(0, 2), (QStringList{QStringLiteral("dependencies"), QStringLiteral("2 changed")}));
    // These advisories are introduced and not fixed, so the header must have no "fixes" label at
    // all, not one that reads zero.
    EXPECT_EQ(labelNamed(QStringLiteral("fixes")), nullptr);

    // A severity outside the known words is shown as it was given and painted in the warn colour.
    DependencyRow unknown = package(Kind::added, QStringLiteral("odd"), {}, QStringLiteral("1.0"));
    unknown.introduced = {advisory(QStringLiteral("urgent"), QStringLiteral("GHSA-u"))};
    show(changes({unknown}));
    card.setOpen(true);
    settle();
    // The loop below checks only labels that it finds and would pass on an empty match, so this
    // line makes sure that there is one.
    EXPECT_TRUE(texts().contains(QStringLiteral("urgent")));
    for (const KitLabel* label : card.findChildren<KitLabel*>())
        if (label->givenText() == QLatin1String("urgent")) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), Palette::warn);
        }
}

// The two rows differ only in their manifest and carry the same advisory id. The header counts
// distinct advisories and says "fixes 1", while the unfolded list marks both rows, hence two
// "fixed" labels.
TEST_F(Card, CountsAnAdvisoryFixedInTwoPackagesOnce)
{
    DependencyRow first =
        package(Kind::updated, QStringLiteral("minimist"), QStringLiteral("0.0.8"), QStringLiteral("1.2.6"));
    first.fixed = {advisory(QStringLiteral("critical"), QStringLiteral("GHSA-fix"))};
    DependencyRow second = first;
    second.manifest = QStringLiteral("web/package-lock.json");
    show(changes({first, second}));
    ASSERT_NE(labelNamed(QStringLiteral("fixes")), nullptr);
    EXPECT_EQ(labelNamed(QStringLiteral("fixes"))->givenText(), QStringLiteral("fixes 1"));
    // An advisory that the change fixes must not be counted as a known vulnerability as well.
    EXPECT_EQ(labelNamed(QStringLiteral("vulnerabilities")), nullptr);
    card.setOpen(true);
    settle();
    EXPECT_EQ(texts().count(QStringLiteral("fixed")), 2);
}

// These functions are static, so a plain TEST without a card is enough.
TEST(DependencyCardTexts, WritesVersionsAndCounts)
{
    EXPECT_EQ(DependencyReviewCard::versionText(package(Kind::added, QStringLiteral("a"), {}, QStringLiteral("2.0"))),
        QStringLiteral("2.0"));
    EXPECT_EQ(DependencyReviewCard::versionText(package(Kind::removed, QStringLiteral("a"), QStringLiteral("1.0"), {})),
        QStringLiteral("1.0"));
    // A question mark stands for a missing side only when the package is updated. An added package
    // also lacks `from`, yet the first check expects the bare "2.0".
    EXPECT_EQ(DependencyReviewCard::versionText(package(Kind::updated, QStringLiteral("a"), {}, QStringLiteral("2.0"))),
        QStringLiteral("? → 2.0"));
    EXPECT_EQ(DependencyReviewCard::versionText(package(Kind::updated, QStringLiteral("a"), QStringLiteral("1.0"), {})),
        QStringLiteral("1.0 → ?"));
    EXPECT_EQ(DependencyReviewCard::vulnerabilityCount(1), QStringLiteral("1 known vulnerability"));
    EXPECT_EQ(DependencyReviewCard::vulnerabilityCount(2), QStringLiteral("2 known vulnerabilities"));
}

// Tests both sides of the cap: 61 packages give 60 rows and "and 1 more", and exactly 60 give 60
// rows and no such label.
TEST_F(Card, ShowsSixtyPackagesAndCountsTheRest)
{
    QList<DependencyRow> rows;
    for (int i = 0; i < 61; ++i)
        rows.append(package(Kind::added, QStringLiteral("package-%1").arg(i), {}, QStringLiteral("1.0.%1").arg(i)));
    // Opening before there is a state works because the card keeps its fold when a state arrives.
    card.setOpen(true);
    show(changes(rows));
    EXPECT_EQ(packageRows(), 60);
    ASSERT_NE(labelNamed(QStringLiteral("more")), nullptr);
    EXPECT_EQ(labelNamed(QStringLiteral("more"))->givenText(), QStringLiteral("and 1 more"));

    // The same card is used again, so the "more" label of the longer list has to disappear with
    // it.
    rows.removeLast();
    show(changes(rows));
    EXPECT_EQ(packageRows(), 60);
    EXPECT_EQ(labelNamed(QStringLiteral("more")), nullptr);
}

// Follows one full cycle of the fold: folded at first, unfolded by a click, folded by a second
// click. After each click the signal, the tip and the spring must agree on the new direction.
TEST_F(Card, TheHeaderFoldsOnTheSpringAndItsTipFollows)
{
    show(changes({package(Kind::added, QStringLiteral("left-pad"), {}, QStringLiteral("1.0.0"))}));
    auto* header = card.findChild<QAbstractButton*>(QStringLiteral("dependencyHeader"));
    ASSERT_NE(header, nullptr);
    // The tip is looked up afresh at each call because its text changes with the fold. The header
    // pointer is kept across the clicks, so toggling must not replace the header.
    const auto tip = [header] { return header->findChild<TipHover*>()->text(); };
    EXPECT_TRUE(packages()->isHidden());
    EXPECT_EQ(tip(), QStringLiteral("Show the dependencies"));

    QSignalSpy toggled(&card, &DependencyReviewCard::openChanged);
    QTest::mouseClick(header, Qt::LeftButton);
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_TRUE(toggled.first().first().toBool());
    EXPECT_EQ(tip(), QStringLiteral("Hide the dependencies"));
    QVariantAnimation* spring = runningSpring();
    ASSERT_NE(spring, nullptr) << "unfolding animates";
    // Pausing stops the clock from moving the spring while the test measures it. The time is then
    // set by hand to a fifth of the fold.
    spring->pause();
    spring->setCurrentTime(Springs::fold.durationMs() / 5);
    // The maximum height carries the animated height. Qt's default maximum is 16777215, which
    // would also pass the check for more than zero, but then the later comparison with half of
    // this value would fail.
    const int growing = packages()->maximumHeight();
    EXPECT_GT(growing, 0);
    settle();
    EXPECT_FALSE(packages()->isHidden());
    EXPECT_GT(packages()->height(), growing / 2);

    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_FALSE(toggled.last().first().toBool());
    EXPECT_EQ(tip(), QStringLiteral("Show the dependencies"));
    ASSERT_NE(runningSpring(), nullptr) << "folding animates";
    settle();
    // The list may be hidden only once the spring has ended, which is why this check comes after
    // settle().
    EXPECT_TRUE(packages()->isHidden());

    // The page owns the fold: a new review keeps it.
    card.setOpen(true);
    show(changes({package(Kind::removed, QStringLiteral("request"), QStringLiteral("2.88.2"), {})}));
    EXPECT_FALSE(packages()->isHidden());
}

// Clicks one advisory line and catches the address it asks the desktop to open, then checks the
// order in which the advisories are listed.
TEST_F(Card, AnAdvisoryOpensItsPage)
{
    UrlCatcher catcher;
    // URL handlers hold for the whole process. While this one is set, https addresses go to the
    // catcher's "open" slot and no browser starts; unsetting it after the click gives later tests
    // the normal behaviour back.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    DependencyRow row = package(Kind::added, QStringLiteral("lodash"), {}, QStringLiteral("4.17.0"));
    // The low advisory is given first on purpose: the critical one can then come first on the card
    // only if the card sorts them.
    row.introduced = {advisory(QStringLiteral("low"), QStringLiteral("GHSA-low")),
        advisory(QStringLiteral("critical"), QStringLiteral("GHSA-crit"))};
    card.setOpen(true);
    show(changes({row}));
    // An advisory line carries its id as its object name, which is how a test finds it.
    auto* line = card.findChild<QAbstractButton*>(QStringLiteral("GHSA-crit"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->findChild<TipHover*>()->text(), QStringLiteral("Open GHSA-crit on GitHub"));
    QTest::mouseClick(line, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://github.test/advisories/GHSA-crit"))});
    // Worst first under the package.
    const QStringList shown = texts();
    EXPECT_LT(shown.indexOf(QStringLiteral("critical")), shown.indexOf(QStringLiteral("low")));
}

// The pictures are for a person to compare, so nothing is asserted here. Each state gets a card of
// its own, which keeps one picture from depending on the one before.
TEST(DependencyCardGallery, Snapshots)
{
    DependencyRow lodash =
        package(Kind::updated, QStringLiteral("lodash"), QStringLiteral("4.17.15"), QStringLiteral("4.17.21"));
    lodash.fixed = {advisory(
        QStringLiteral("high"), QStringLiteral("GHSA-35jh-r3h4-6jhm"), QStringLiteral("Command Injection in lodash"))};
    lodash.license = QStringLiteral("MIT");
    DependencyRow leftpad = package(Kind::added, QStringLiteral("left-pad"), {}, QStringLiteral("1.3.0"));
    // The first summary is far too long for one line at a width of 760, so the picture shows how
    // the row copes with it. The licence change and the scope set below fill the remaining parts
    // of the same row.
    leftpad.introduced = {advisory(QStringLiteral("moderate"), QStringLiteral("GHSA-aaaa-bbbb-cccc"),
                              QStringLiteral("Prototype pollution when padding with an object, reachable through any "
                                             "caller that passes user input as the fill character")),
        advisory(QStringLiteral("critical"), QStringLiteral("GHSA-dddd-eeee-ffff"),
            QStringLiteral("Remote code execution through a crafted length"))};
    leftpad.license = QStringLiteral("WTFPL");
    leftpad.licenseChanged = true;
    leftpad.scope = QStringLiteral("development");
    DependencyRow request = package(Kind::removed, QStringLiteral("request"), QStringLiteral("2.88.2"), {});
    request.manifest = QStringLiteral("maker/billing/api/frontend/package-lock.json");
    // A name this long competes with the version for the width of the row, and the long manifest
    // path above does the same for its own text.
    DependencyRow longName = package(Kind::added,
        QStringLiteral("@organisation-with-a-long-name/a-package-with-an-even-longer-name-for-the-middle"), {},
        QStringLiteral("0.0.1-beta.3"));
    longName.ecosystem = QStringLiteral("npm");
    longName.scope = QStringLiteral("runtime");
    const QList<DependencyRow> rows{leftpad, lodash, request, longName};

    DependencyReviewCard open;
    open.setOpen(true);
    open.setState(changes(rows));
    open.resize(760, open.sizeHint().height());
    open.show();
    QApplication::processEvents();
    // Once events have run, the height is taken again for the final width. heightForWidth gives -1
    // for a widget whose height does not depend on its width, and the larger of the two values
    // then falls back to the size hint.
    open.resize(760, std::max(open.heightForWidth(760), open.sizeHint().height()));
    saveSnapshot(open, QStringLiteral("diff"), QStringLiteral("dependency_card"));

    DependencyReviewCard folded;
    folded.setState(changes(rows));
    folded.resize(760, folded.sizeHint().height());
    folded.show();
    saveSnapshot(folded, QStringLiteral("diff"), QStringLiteral("dependency_card_folded"));

    DependencyReviewCard loading;
    loading.setState(DependencyReview::Loading{});
    loading.resize(760, loading.sizeHint().height());
    loading.show();
    saveSnapshot(loading, QStringLiteral("diff"), QStringLiteral("dependency_card_loading"));

    DependencyReviewCard unavailable;
    unavailable.setState(DependencyReview::Unavailable{QStringLiteral("needs the dependency graph")});
    unavailable.resize(760, unavailable.sizeHint().height());
    unavailable.show();
    saveSnapshot(unavailable, QStringLiteral("diff"), QStringLiteral("dependency_card_unavailable"));
}

} // namespace dependency_review_card_ui_test
} // namespace
