// The reviewers under a pull request's head: the chips the page's state
// gives, the control that opens the reviewer card, and the card itself
// beside that control.

#include "ui/page/pull_page.h"

#include "records/relative_time.h"
#include "model/confirm_request.h"
#include "model/overlays.h"
#include "model/session.h"
#include "pulls/page/conversation_data.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "ui/kit/confirm_layer.h"
#include "ui/kit/header_stat.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/status_strip.h"
#include "ui/kit/avatar.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/fact_cell.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/tip_hover.h"
#include "ui/page/page_lead.h"
#include "ui/page/triage_row.h"
#include "ui/pulls/reviewer_picker.h"
#include "support/shell_fixture.h"
#include "ui/timeline/timeline_view.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {
// Its own names, apart from the files compiled with it.
namespace pull_page_reviewers_ui_test {

// Puts a pull request page into the shell fixture's window, hands it its data directly and checks
// the row under the title: the lead facts, the reviewer chips and the card they open. shownPage()
// builds the page and stops its detail, after which the tests supply reviews and pull through the
// page's data object. settle() has to follow, so that the row has caught up before it is read. The
// last test needs no page and builds the lead facts straight from an item.
GHReview review(const QString& login, const QString& state)
{
    GHReview made;
    made.user = Records::user(login);
    made.state = state;
    return made;
}

class PullPageReviewersTest : public ShellFixture {
protected:
    // The signed-in user is "me" while the pulls belong to "ann", so the tests see the page of
    // someone other than its author.
    PullPageReviewersTest() { model.session().setMe(Records::user(QStringLiteral("me"))); }

    PullPage* shownPage(bool push, const QString& state = QStringLiteral("open"))
    {
        GHRepo repo = Records::repo(QStringLiteral("octo/site"));
        // Admin is always off, so whether the reviewers can be changed depends on `push` and the
        // item's state alone.
        repo.permissions = GHRepo::Permissions{.admin = false, .push = push};
        Conversation item = Records::pull(QStringLiteral("octo/site"), 412);
        item.title = QStringLiteral("Keep bot noise out of the timeline");
        item.author = QStringLiteral("ann");
        item.created = QStringLiteral("2026-01-01T10:00:00Z");
        item.state = state;
        const ConversationDetail::Services services{model.session(), model.repositories(), model.navigation(),
            model.overlays(), model.inbox(), model.missions(), model.composer(), model.pullActions(),
            model.featureGate(), model.opener(), clock, model.agentHelp(), model.savedReplies()};
        PullPage* made = place(new PullPage(services, repo, item));
        // Stopped at once, so that the data set by the tests is what the row shows.
        made->detail().stop();
        return made;
    }

    // Asks two people and one team. The bot's long login is there to show that the chips and the
    // card call it "Copilot".
    static GHPull pull()
    {
        GHPull made;
        made.head.ref = QStringLiteral("ann/quiet-bots");
        made.base.ref = QStringLiteral("main");
        made.requestedReviewers =
            QList<GHUser>{Records::user("zoe"), Records::user("copilot-pull-request-reviewer[bot]")};
        made.requestedTeams = QList<GHTeam>{GHTeam{.slug = QStringLiteral("core"), .name = QStringLiteral("Core")}};
        return made;
    }

    // Several turns, because handling one event can post another that only a later pass delivers.
    static void settle()
    {
        for (int turn = 0; turn < 4; ++turn)
            QApplication::processEvents();
    }
};

// Follows the reviewers from no data to the chips, then through a click to the card. Along the way
// it checks their order, colours and place, and what ticking a past reviewer does.
TEST_F(PullPageReviewersTest, TheChipsSitUnderTheHeadAndOpenTheReviewerCardBesideThem)
{
    PullPage* page = shownPage(true);
    TriageRow* row = page->triageRow();
    EXPECT_FALSE(row->group(QStringLiteral("reviewers"))) << "nothing before the pull request loads";

    // The page's author, ann, is among the reviewers on purpose, to show that her approval gives
    // no chip.
    page->detail().data().setReviews({review("bo", "CHANGES_REQUESTED"), review("ann", "APPROVED"),
        review("cy", "APPROVED"), review("dee", "COMMENTED")});
    page->detail().data().setPull(pull());
    settle();
    // The strip, laid out again once its labels show, squeezes no statistic.
    for (const HeaderStat* stat : page->findChild<StatusStrip*>()->findChildren<HeaderStat*>())
        if (stat->isVisible()) {
            EXPECT_GE(stat->width(), stat->sizeHint().width()) << stat->shownValue().toStdString();
        }
    ASSERT_FALSE(row->isHidden());
    EXPECT_EQ(row->chipTexts(QStringLiteral("reviewers")),
        (QStringList{"zoe •", "Copilot •", "@core •", "bo ✕", "cy ✓", "dee ·"}))
        << "requested first, then the latest reviews by login; the author's own left out";
    // A team has no picture; the marks take the colours of their verdicts.
    QWidget* reviewers = row->group(QStringLiteral("reviewers"));
    ASSERT_NE(reviewers, nullptr);
    // Six chips, one of them the team, leave five pictures.
    EXPECT_EQ(reviewers->findChildren<Avatar*>().size(), 5);
    for (const KitLabel* label : reviewers->findChildren<KitLabel*>()) {
        if (label->givenText() == QStringLiteral("✓")) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(111, 224, 154));
        }
        if (label->givenText() == QStringLiteral("✕")) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(240, 121, 107));
        }
    }

    // Under the title, inside the timeline.
    const std::optional<QRectF> title = page->timeline()->frameOf(QStringLiteral("head-title"));
    ASSERT_TRUE(title);
    // The row's geometry is relative to its parent, which the check below shows to be the
    // timeline's viewport.
    EXPECT_GT(row->geometry().top(), title->bottom());
    EXPECT_EQ(row->parentWidget(), page->timeline()->viewport());

    // The chips form a button only for someone who may change the reviewers; the next test relies
    // on the same cast to tell the two forms apart.
    ASSERT_NE(qobject_cast<QAbstractButton*>(reviewers), nullptr);
    qobject_cast<QAbstractButton*>(reviewers)->click();
    // Kept for the whole test, because the label is read again after a tick and has to have
    // changed on this same card.
    const std::shared_ptr<const ConfirmRequest> card = model.overlays().confirm();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, QStringLiteral("Reviewers for #412"));
    EXPECT_EQ(card->label(), QStringLiteral("done"));
    // The model has the request already, but the layer needs a turn of events before its card
    // widget can be looked up.
    settle();
    QWidget* shown = layer->confirmLayer()->card();
    ASSERT_NE(shown, nullptr);
    auto* picker = shown->findChild<ReviewerPicker*>();
    ASSERT_NE(picker, nullptr);
    QStringList names;
    for (const ReviewerRow* person : picker->rows())
        names.append(person->person().name);
    // The order differs from the chips: here Copilot comes before zoe, then the team, then those
    // who have already reviewed.
    EXPECT_EQ(names, (QStringList{"Copilot", "zoe", "Core", "bo", "cy", "dee"}));
    // The card opens next to the chips, not over the middle of the window.
    const QRect chips(row->mapTo(&window, QPoint(0, 0)), row->size());
    const QRect beside(shown->mapTo(&window, QPoint(0, 0)), shown->size());
    // Measures the vertical gap whether the card opened below or above. With the chips ending at
    // 200 and the card starting at 210, the first difference is 10 and the second negative, so the
    // gap is 10.
    EXPECT_LT(std::max(beside.top() - chips.bottom(), chips.top() - beside.bottom()), 40);

    // Ticking someone who reviewed asks again.
    for (ReviewerRow* person : picker->rows()) {
        if (person->person().id == QStringLiteral("dee")) {
            person->click(); // the list is made again
            // Ends the loop right after the click: the rows it walks over have been replaced and
            // must not be touched again.
            break;
        }
    }
    EXPECT_EQ(card->label(), QStringLiteral("re-request"));
    settle();
    saveSnapshot(window, QStringLiteral("page"), QStringLiteral("reviewer-card"));
}

// Two things vary: whether the reviewers may be changed, which takes push permission and an open
// item, and whether anybody is listed. The row itself shows in all four cases, because the lead
// facts are there either way.
TEST_F(PullPageReviewersTest, WhoMayNotChangeThemSeesTheChipsAloneAndNobodyListedShowsTheAddControl)
{
    struct Case {
        const char* name;
        bool push;
        QString state;
        bool withPeople;
        bool visible;
        bool editable;
    };
    const QList<Case> cases{
        {"no push permission", false, "open", true, true, false},
        {"closed", true, "closed", true, true, false},
        {"nobody, may edit", true, "open", false, true, true},
        {"nobody, may not edit: the lead facts alone", false, "open", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PullPage* page = shownPage(c.push, c.state);
        GHPull loaded = pull();
        if (!c.withPeople) {
            // Both optionals are emptied and no reviews are set in this test, so nobody is left to
            // list.
            loaded.requestedReviewers.reset();
            loaded.requestedTeams.reset();
        }
        page->detail().data().setPull(loaded);
        settle();
        TriageRow* row = page->triageRow();
        EXPECT_EQ(!row->isHidden(), c.visible);
        EXPECT_EQ(row->group(QStringLiteral("reviewers")) != nullptr, c.withPeople);
        // The cast gives null for a missing group as well as for a plain widget, so this one line
        // covers the cases without people too.
        EXPECT_EQ(qobject_cast<QAbstractButton*>(row->group(QStringLiteral("reviewers"))) != nullptr,
            c.withPeople && c.editable);
        EXPECT_EQ(row->addEntries().contains(QStringLiteral("reviewers")), c.editable && !c.withPeople);
        if (c.editable && !c.withPeople) {
            // Nobody listed: "reviewers" is the first entry of the add menu.
            auto* menu = qobject_cast<Dropdown*>(row->addControl());
            ASSERT_NE(menu, nullptr);
            menu->open();
            ASSERT_TRUE(model.overlays().dropdown());
            // A copy, taken before the dropdown is cleared, so its action can still be run. On an
            // empty list value(0) gives a default item, and the title check reports it.
            const DropItem entry = model.overlays().dropdown()->items.value(0);
            EXPECT_EQ(entry.title, QStringLiteral("reviewers"));
            model.overlays().setDropdown(nullptr);
            entry.action();
            ASSERT_TRUE(model.overlays().confirm());
            EXPECT_EQ(model.overlays().confirm()->anchor, QStringLiteral("triage-reviewers"));
            // Closes the card, so that the next case doesn't start with this one's still open.
            model.overlays().setConfirm(nullptr);
        }
        // Each case builds its own page, and this one has to leave the window before the next is
        // placed there.
        delete page;
    }
}

// The closed item without push permission leaves nothing to edit, so what remains in the row is
// the lead: author and time from the item at once, the branch once the pull is set.
TEST_F(PullPageReviewersTest, TheRowLeadsWithWhoOpenedItWhenAndOnceLoadedFromWhichBranch)
{
    PullPage* page = shownPage(false, QStringLiteral("closed"));
    TriageRow* row = page->triageRow();
    const auto captions = [row] {
        QStringList words;
        for (const FactCell* fact : row->findChildren<FactCell*>())
            if (fact->isVisibleTo(row))
                words.append(fact->caption()->givenText());
        return words;
    };
    const auto texts = [](QWidget* content) {
        // findChildren() doesn't include the widget it is called on, so content that is itself a
        // label is added in front.
        QList<KitLabel*> labels = content->findChildren<KitLabel*>();
        if (auto* label = qobject_cast<KitLabel*>(content))
            labels.prepend(label);
        QStringList shown;
        for (const KitLabel* label : labels)
            shown.append(label->givenText());
        return shown;
    };
    // Nothing to triage on a closed pull request, yet the row shows its lead.
    EXPECT_FALSE(row->isHidden());
    EXPECT_EQ(captions(), (QStringList{"author", "opened"})) << "no branch before the pull request loads";

    page->detail().data().setPull(pull());
    settle();
    EXPECT_EQ(captions(), (QStringList{"author", "opened", "branch", "reviewers"}));
    const QList<FactCell*> facts = row->findChildren<FactCell*>();
    EXPECT_EQ(texts(facts[0]->content()), (QStringList{"ann"}));
    // The expected age comes from the same function and the fixture's clock, so the check holds
    // whatever time that clock shows.
    EXPECT_EQ(texts(facts[1]->content()),
        (QStringList{relativeTimeLong(QStringLiteral("2026-01-01T10:00:00Z"), clock.now())}));
    EXPECT_EQ(texts(facts[2]->content()), (QStringList{"ann/quiet-bots", "→", "main"}));
    const auto* tip = facts[2]->content()->findChild<TipHover*>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), QStringLiteral("ann/quiet-bots → main"));
}

// The visible name loses the "[bot]" suffix and a separate "bot" mark takes its place, while the
// tip keeps the full login.
TEST(PageLead, ABotAuthorIsNamedWithoutItsSuffixAndMarkedWithItsLoginAsTip)
{
    Conversation item = Records::pull(QStringLiteral("octo/site"), 7);
    item.author = QStringLiteral("renovate[bot]");
    const QList<QWidget*> facts =
        PageLead::of(item, std::nullopt, QStringLiteral("me"), QDateTime::currentDateTimeUtc()).facts();
    // No pull is passed, so there are only the author and the opening time, without a branch.
    ASSERT_EQ(facts.size(), 2);
    QStringList shown;
    for (const KitLabel* label : facts[0]->findChildren<KitLabel*>())
        shown.append(label->givenText());
    EXPECT_EQ(shown, (QStringList{"author", "renovate", "bot"}));
    const auto* tip = facts[0]->findChild<TipHover*>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), QStringLiteral("renovate[bot]"));
    // The facts were never put into a parent widget, so the test has to delete them itself.
    qDeleteAll(facts);
}

} // namespace pull_page_reviewers_ui_test
} // namespace
