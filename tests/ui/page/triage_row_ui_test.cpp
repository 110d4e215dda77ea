// The triage row of an issue against the GitHub stand-in: which groups show
// and which are buttons, the add control in its two forms, the label colours
// once the issue loads, and the picker cards the groups open beside them.
// Snapshots under ui-snapshots/compose/.

#include "ui/page/triage_row.h"

#include "compose/triage_choice.h"
#include "compose/triage_loads.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "model/overlays.h"
#include "model/session.h"
#include "standin/stand_in_gate.h"
#include "support/api_stand_in.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "ui/kit/confirm_layer.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/fact_cell.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/label_dot.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/page/triage_picker.h"
#include "support/shell_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QVariantAnimation>

namespace {
// Its own names, apart from the files compiled with it.
namespace triage_row_ui_test {

// The colour is a QJsonValue, not a string, so that a test can pass null for a label without one.
// The description is null in what this builds.
QJsonObject label(const char* name, const QJsonValue& color)
{
    return {{"name", name}, {"color", color}, {"description", QJsonValue()}};
}

// The avatar address is null, so a person built here brings no picture to fetch.
QJsonObject person(const char* login) { return {{"login", login}, {"avatar_url", QJsonValue()}}; }

// The number is what the picker keys a milestone by: the tests look this one up and click it as
// "3", and the title is left out of that.
const QJsonObject versionOne{{"number", 3}, {"title", "v1.0"}, {"state", "open"}, {"due_on", "2025-03-05T08:00:00Z"}};

// The issue's triage fields as GitHub gives them.
QJsonObject triage(
    const QJsonArray& labels, const QJsonArray& assignees = {}, const QJsonValue& milestone = QJsonValue())
{
    // A default-constructed QJsonValue is null, so triage({}) describes an issue with no labels,
    // no assignees and no milestone.
    return {{"labels", labels}, {"assignees", assignees}, {"milestone", milestone}};
}

// Holds one row and the loads it reads from. A test routes GitHub's answers, calls show() or
// showLoading(), then reads the row directly or reaches the menu and cards it opens through the
// model's overlays and the confirm layer. Both objects are replaced on a further call, so one test
// can go through several issues.
class TriageRowTest : public ShellFixture {
protected:
    TriageRowTest()
    {
        GitHub gh;
        gh.token = QStringLiteral("token-row");
        model.session().setGh(gh);
        // The assignee case counts on this login: it expects mona right after the current assignee
        // and ahead of Bea and zed.
        model.session().setMe(Records::user(QStringLiteral("mona")));
    }

    ~TriageRowTest() override
    {
        // The row was built on a reference to *loads, so it has to go first. The model both were
        // given belongs to the base fixture, whose destructor runs after this one, so it is still
        // there. Deleting null is fine for a test that never showed a row.
        delete row;
        delete loads;
    }

    // With nullopt the permissions stay as Records::repo made them, which is the "no permissions"
    // case. Otherwise admin is false, so that push alone decides whether the user may triage.
    static GHRepo repo(std::optional<bool> push)
    {
        GHRepo made = Records::repo(Records::site);
        if (push)
            made.permissions = GHRepo::Permissions{.admin = false, .push = *push};
        return made;
    }

    // The labels are bare names without colours. They are what the row has to go on until the
    // issue's own answer is in.
    static Conversation issue(
        qint64 number, const QString& state = QStringLiteral("open"), const QStringList& labels = {})
    {
        Conversation made = Records::issue(Records::site, number);
        made.title = QStringLiteral("The footer overlaps the list");
        made.state = state;
        made.labels = labels;
        made.updated = QStringLiteral("2026-01-01T10:00:00Z");
        return made;
    }

    // One path takes the GET that loads the issue and the PATCH that saves its milestone, so tests
    // that count requests also have to look at the method.
    static QString issuePath(qint64 number) { return QStringLiteral("/repos/octo/site/issues/%1").arg(number); }

    // The row of `item` in the window, GitHub answering its issue with `fields`.
    TriageRow* show(
        const GHRepo& shownRepo, const Conversation& item, const QJsonObject& fields, bool waitForLoad = true)
    {
        // Routed before the loads are made, so that their request finds this answer.
        apiStandIn().route("GET", issuePath(item.number), StandIn::json(200, fields));
        return showLoading(shownRepo, item, waitForLoad);
    }

    // Builds the row without touching the routes, so a test can set up an answer of its own first,
    // such as one held behind a gate.
    TriageRow* showLoading(const GHRepo& shownRepo, const Conversation& item, bool waitForLoad)
    {
        // Takes away the pair of an earlier call, in the destructor's order, so that no row
        // outlives the loads it was built on.
        delete row;
        delete loads;
        loads = new TriageLoads(model.session(), model.pullActions(), shownRepo, item);
        row = new TriageRow(*loads, model.overlays());
        place(row);
        // info() has no value until the issue's answer is in. A test that holds the answer back
        // passes false, as this wait could not succeed.
        if (waitForLoad) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile
            // in a function that returns a pointer.
            EXPECT_TRUE(waitUntil([&] { return loads->info().has_value(); }));
        }
        settleChanges();
        // Delivers posted events, layout requests among them, so that the caller reads sizes and
        // positions that are up to date.
        QApplication::processEvents();
        return row;
    }

    // A control without a tip and a null control both give an empty string, so a test can compare
    // with "" where no tip is expected.
    static QString tipOf(const QWidget* control)
    {
        const auto* tip = control ? control->findChild<TipHover*>() : nullptr;
        return tip ? tip->text() : QString();
    }

    // The colours come in the order of the group's child widgets, and the tests compare them with
    // the labels in that same order. The group must not be null.
    static QList<QColor> dotColours(const QWidget* group)
    {
        QList<QColor> colours;
        for (const LabelDot* dot : group->findChildren<LabelDot*>())
            colours.append(dot->colour());
        return colours;
    }

    // A failed ASSERT here leaves this helper alone; the test that called it goes on with its next
    // line.
    void clickConfirm()
    {
        ConfirmLayer* cards = layer->confirmLayer();
        ASSERT_NE(cards->confirmButton(), nullptr);
        click(cards->confirmButton());
    }

    static qsizetype sent(const QByteArray& method, const QString& path)
    {
        qsizetype count = 0;
        for (const RecordedRequest& request : apiStandIn().requestsTo(path))
            count += request.method == method ? 1 : 0;
        return count;
    }

    // Null while no card is open or the open card holds something else, so it can be polled inside
    // waitUntil.
    TriagePicker* shownPicker() const
    {
        QWidget* card = layer->confirmLayer()->card();
        return card ? card->findChild<TriagePicker*>() : nullptr;
    }

    // Clicks the option the way a pointer would: it finds the row by key, turns the row's centre
    // into window coordinates and sends the press to the window. Nothing here scrolls, so the
    // option has to be in view already.
    void clickOption(const QString& id)
    {
        // The card takes the list's new height first.
        settleChanges();
        QApplication::processEvents();
        TriagePicker* picker = shownPicker();
        ASSERT_NE(picker, nullptr);
        // Empty when the list has no such key. The assertion then names the key instead of reading
        // a row that isn't there.
        const std::optional<qsizetype> at = picker->list()->rowOfKey(id);
        ASSERT_TRUE(at) << id.toStdString();
        // The row's rectangle is taken in the viewport's coordinates and the click goes to the
        // native window, so Qt itself finds the widget under the point. A click sent straight to
        // the list would skip that step.
        const QPoint point =
            picker->list()->viewport()->mapTo(&window, picker->list()->rowRect(*at).center().toPoint());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, point);
        settleChanges();
    }

    // The distance between the card and the control it was opened from.
    int cardDistanceTo(const QWidget* control) const
    {
        // Both rectangles are put in window coordinates and the vertical gap is taken on whichever
        // side the card lies. A control at y 100 with height 24 has its bottom at 123, as QRect
        // counts the last pixel inside; a card starting at 130 is then 7 away. For a card above
        // the control the second difference is the larger one.
        const QWidget* card = layer->confirmLayer()->card();
        const QRect from(control->mapTo(&window, QPoint(0, 0)), control->size());
        const QRect shown(card->mapTo(&window, QPoint(0, 0)), card->size());
        return std::max(shown.top() - from.bottom(), from.top() - shown.bottom());
    }

    TriageLoads* loads = nullptr;
    TriageRow* row = nullptr;
};

// A group can be changed when the user has push rights and the issue is open, and the add control
// offers the changeable groups that are empty. With the label bug and the assignee ann set, that
// leaves the milestone; with the issue closed or without push it leaves nothing, and the set
// labels still show, but not as a button.
TEST_F(TriageRowTest, TheAddControlOffersWhatIsEmptyWhereTheUserMayTriage)
{
    struct Case {
        const char* name;
        std::optional<bool> push;
        QString state;
        QJsonObject fields;
        QStringList entries;
        QString control; // "+ add", "+ milestone" or none
        QString tip;
        // Read only where the row shows a labels group.
        bool labelsEditable;
        // False where the row has neither a value to show nor anything to add.
        bool visible;
    };
    const QJsonArray bug{label("bug", "d73a4a")};
    const QList<Case> cases{
        {"nothing set", true, "open", triage({}), {"labels", "assignees", "milestone"}, "+ add",
            "Add labels, assignees, milestone", false, true},
        {"only the milestone missing", true, "open", triage(bug, {person("ann")}), {"milestone"}, "+ milestone",
            "Add milestone", true, true},
        {"all set", true, "open", triage(bug, {person("ann")}, versionOne), {}, "", "", true, true},
        {"closed", true, "closed", triage(bug), {}, "", "", false, true},
        {"no push", false, "open", triage(bug), {}, "", "", false, true},
        {"no permissions", std::nullopt, "open", triage(bug), {}, "", "", false, true},
        {"closed with nothing to show", true, "closed", triage({}), {}, "", "", false, false},
    };
    // Each case gets an issue number of its own, 101 to 107, so an answer routed for one case
    // can't be taken for that of another.
    qint64 number = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(repo(c.push), issue(++number, c.state), c.fields);
        EXPECT_EQ(row->isVisible(), c.visible);
        EXPECT_EQ(row->addEntries(), c.entries);
        QWidget* control = row->addControl();
        EXPECT_EQ(control != nullptr, !c.control.isEmpty());
        if (control) {
            EXPECT_EQ(control->findChild<KitLabel*>()->givenText(), c.control);
            EXPECT_EQ(tipOf(control), c.tip);
            // Two or more entries need a menu to choose from. A single entry gets a control that
            // names it, so no menu is needed.
            EXPECT_EQ(qobject_cast<Dropdown*>(control) != nullptr, c.entries.size() > 1);
        }
        if (QWidget* labels = row->group(QStringLiteral("labels"))) {
            EXPECT_EQ(qobject_cast<PlainButton*>(labels) != nullptr, c.labelsEditable);
            EXPECT_EQ(tipOf(labels), c.labelsEditable ? QStringLiteral("Change the labels") : QString());
            if (c.labelsEditable) {
                // A reader hears what the button holds; the tip describes the press.
                EXPECT_EQ(labels->accessibleName(), QStringLiteral("labels: bug"));
                EXPECT_EQ(labels->accessibleDescription(), QStringLiteral("Change the labels"));
            }
        }
    }
}

TEST_F(TriageRowTest, AnEntryOfTheAddMenuOpensItsCardAtTheMenu)
{
    show(repo(true), issue(7), triage({}));
    auto* menu = qobject_cast<Dropdown*>(row->addControl());
    ASSERT_NE(menu, nullptr);
    click(menu);
    // The test keeps its own share of the menu's state. The items and their actions therefore stay
    // alive after the overlays let go of the menu below.
    const std::shared_ptr<const DropState> open = model.overlays().dropdown();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->id, QStringLiteral("triage-add"));
    EXPECT_EQ(open->width.value_or(0), 170);
    QStringList titles;
    for (const DropItem& item : open->items)
        titles.append(item.title);
    EXPECT_EQ(titles, (QStringList{"labels", "assignees", "milestone"}));

    // Picking closes the menu first, then opens the card.
    model.overlays().setDropdown(nullptr);
    open->items[0].action();
    settleChanges();
    const std::shared_ptr<const ConfirmRequest> card = model.overlays().confirm();
    ASSERT_TRUE(card);
    // This is the same anchor the labels group uses for its own card. Here no label is set, so the
    // card is expected at the menu's button instead.
    EXPECT_EQ(card->anchor, QStringLiteral("triage-labels"));
    ASSERT_NE(layer->confirmLayer()->card(), nullptr);
    EXPECT_LT(cardDistanceTo(menu), 40) << "the card shows at the menu's button, not over the window";
}

TEST_F(TriageRowTest, LabelsShowFromTheConversationUntilTheIssueLoadsThenTakeTheirColours)
{
    // Holds the answer back until open() is called, which gives the test time to look at the row
    // while the issue is still loading.
    StandInGate gate;
    // The four labels cover a colour in lower case, one in upper case, one that is not hexadecimal
    // and one that is null. The last two are expected to fall back to grey.
    apiStandIn()
        .route("GET", issuePath(8),
            StandIn::json(200,
                triage({label("bug", "d73a4a"), label("docs", "0075CA"), label("odd", "zzzzzz"),
                    label("plain", QJsonValue())})))
        .holdUntil(gate);
    // The same grey stands for a colour not yet known and for one that can't be read.
    const QColor grey(138, 138, 134);
    showLoading(repo(true), issue(8, QStringLiteral("open"), {"bug", "docs"}), false);
    ASSERT_NE(row->group(QStringLiteral("labels")), nullptr);
    EXPECT_EQ(row->chipTexts(QStringLiteral("labels")), (QStringList{"bug", "docs"}));
    EXPECT_EQ(dotColours(row->group(QStringLiteral("labels"))), (QList<QColor>{grey, grey}));

    // Once the answer is in, the issue's own list replaces the names from the conversation: two
    // chips become four.
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return loads->info().has_value(); }));
    settleChanges();
    EXPECT_EQ(row->chipTexts(QStringLiteral("labels")), (QStringList{"bug", "docs", "odd", "plain"}));
    EXPECT_EQ(dotColours(row->group(QStringLiteral("labels"))),
        (QList<QColor>{QColor(0xd7, 0x3a, 0x4a), QColor(0x00, 0x75, 0xca), grey, grey}));
}

TEST_F(TriageRowTest, EachGroupOpensItsPickerCardBesideIt)
{
    struct Case {
        const char* word;
        QString title;
        QString message;
        QString placeholder;
        const char* listPath;
        QJsonArray list;
        QStringList options; // the current values first, then what loaded
        QString tick; // the option ticked after loading
    };
    // Current values come first, so bug moves ahead of docs although GitHub lists docs first. For
    // the assignees, ann stays on top though the answer lacks her, mona follows as the signed-in
    // user, Bea comes before zed, and dependabot[bot] is left out. Milestones are keyed by number,
    // hence "3" and "4".
    const QList<Case> cases{
        {"labels", "Labels on #9", "Ticked labels are on it.", "find a label…", "/repos/octo/site/labels",
            QJsonArray{label("docs", "0075ca"), label("bug", "d73a4a"), label("good first issue", "7057ff")},
            {"bug", "docs", "good first issue"}, "docs"},
        {"assignees", "Assignees on #9", "Ticked people are assigned.", "find someone…", "/repos/octo/site/assignees",
            QJsonArray{person("zed"), person("dependabot[bot]"), person("mona"), person("Bea")},
            {"ann", "mona", "Bea", "zed"}, "mona"},
        {"milestone", "Milestone for #9", "One milestone; untick to take it out.", "find a milestone…",
            "/repos/octo/site/milestones",
            QJsonArray{
                versionOne, QJsonObject{{"number", 4}, {"title", "v2.0"}, {"state", "open"}, {"due_on", QJsonValue()}}},
            {"3", "4"}, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        apiStandIn().route("GET", QString::fromLatin1(c.listPath), StandIn::json(200, c.list));
        // The issue is routed and shown afresh in each round, so each card starts from the same
        // label, assignee and milestone.
        show(repo(true), issue(9), triage({label("bug", "d73a4a")}, {person("ann")}, versionOne));
        QWidget* group = row->group(QString::fromLatin1(c.word));
        ASSERT_NE(qobject_cast<PlainButton*>(group), nullptr);
        EXPECT_EQ(tipOf(group), QStringLiteral("Change the ") + QString::fromLatin1(c.word));
        click(group);
        const std::shared_ptr<const ConfirmRequest> card = model.overlays().confirm();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->title, c.title);
        EXPECT_EQ(card->subject, QStringLiteral("The footer overlaps the list"));
        EXPECT_EQ(card->message, c.message);
        EXPECT_EQ(card->anchor, QStringLiteral("triage-") + QString::fromLatin1(c.word));
        EXPECT_FALSE(card->destructive);
        EXPECT_EQ(card->label(), QStringLiteral("done"));
        TriagePicker* picker = shownPicker();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->searchField()->placeholderText(), c.placeholder);
        EXPECT_LT(cardDistanceTo(group), 40);
        // Each case has one current value and expects two or more options, so the full count also
        // means that the list's answer has been merged in.
        ASSERT_TRUE(waitUntil([&] { return picker->list()->count() == c.options.size(); }));
        for (qsizetype i = 0; i < c.options.size(); ++i)
            EXPECT_EQ(picker->list()->rowOfKey(c.options[i]), i) << c.options[i].toStdString();
        clickOption(c.tick);
        // The same request object said "done" before the tick. Its label follows the choice, and a
        // choice that differs from the issue reads "save".
        EXPECT_EQ(card->label(), QStringLiteral("save"));
        // The card has faded in.
        if (auto* fade = layer->findChild<QVariantAnimation*>(QStringLiteral("confirmFade")))
            fade->setCurrentTime(fade->duration());
        saveSnapshot(window, QStringLiteral("compose"), QStringLiteral("triage-") + QString::fromLatin1(c.word));
        // Closes the card without saving, so that the next round opens its own.
        layer->confirmLayer()->cancel();
    }
}

// The saved body tells which row the click really hit. A list that draws a row in one place and
// takes its clicks in another would send the wrong label name.
TEST_F(TriageRowTest, AClickInALongListTicksTheRowUnderThePointer)
{
    QJsonArray labels;
    for (const char* name : {"area: build", "area: docs", "area: watch", "bug", "docs", "good first issue", "help",
             "performance", "question"})
        labels.append(label(name, "0075ca"));
    apiStandIn().route("GET", QStringLiteral("/repos/octo/site/labels"), StandIn::json(200, labels));
    show(repo(true), issue(12), triage({label("bug", "d73a4a")}));
    click(row->group(QStringLiteral("labels")));
    TriagePicker* picker = shownPicker();
    ASSERT_NE(picker, nullptr);
    // Nine names are routed and bug is also on the issue already. It counts once, so the list has
    // nine rows and not ten.
    ASSERT_TRUE(waitUntil([&] { return picker->list()->count() == 9; }));
    apiStandIn().route("PUT", issuePath(12) + QStringLiteral("/labels"), StandIn::json(200, QJsonArray{}));
    clickOption(QStringLiteral("good first issue"));
    EXPECT_EQ(model.overlays().confirm()->label(), QStringLiteral("save"));
    clickConfirm();
    // The request leaves some time after the click, so the test waits for it before reading its
    // body.
    ASSERT_TRUE(waitUntil([&] { return sent("PUT", issuePath(12) + QStringLiteral("/labels")) == 1; }));
    const QJsonObject body =
        QJsonDocument::fromJson(apiStandIn().requestsTo(issuePath(12) + QStringLiteral("/labels")).last().body)
            .object();
    // A PUT replaces the issue's whole set of labels, so the body has to carry bug as well as the
    // new one. Sending the new label alone would take bug off the issue.
    EXPECT_EQ(body.value(QStringLiteral("labels")).toArray(), (QJsonArray{"bug", "good first issue"}));
}

TEST_F(TriageRowTest, ACardConfirmedUnchangedSendsNothingAndUntickingTheMilestoneTakesItOut)
{
    apiStandIn().route(
        "GET", QStringLiteral("/repos/octo/site/milestones"), StandIn::json(200, QJsonArray{versionOne}));
    apiStandIn().route("PATCH", issuePath(10), StandIn::json(200, QJsonObject{{"number", 10}}));
    show(repo(true), issue(10), triage({}, {}, versionOne));
    // Forgets what show() requested, so the counts below start from the card.
    apiStandIn().clearRequests();

    click(row->group(QStringLiteral("milestone")));
    ASSERT_TRUE(waitUntil([&] { return shownPicker() && shownPicker()->list()->count() == 1; }));
    EXPECT_EQ(layer->confirmLayer()->confirmButton()->text(), QStringLiteral("done"));
    clickConfirm();
    EXPECT_FALSE(model.overlays().confirm());
    // Gives a request that was queued by mistake the chance to go out before the count is taken.
    QApplication::processEvents();
    EXPECT_EQ(sent("PATCH", issuePath(10)), 0) << "\"done\" sends nothing";

    // From here GitHub answers the issue without its milestone. This has to be in place before the
    // save, or the reload that follows could still get the old answer.
    apiStandIn().route("GET", issuePath(10), StandIn::json(200, triage({})));
    click(row->group(QStringLiteral("milestone")));
    ASSERT_TRUE(waitUntil([&] { return shownPicker() && shownPicker()->list()->count() == 1; }));
    // Milestone 3 is the issue's current one, so this click takes its tick away.
    clickOption(QStringLiteral("3"));
    EXPECT_EQ(layer->confirmLayer()->confirmButton()->text(), QStringLiteral("save"));
    clickConfirm();
    ASSERT_TRUE(waitUntil([&] { return sent("PATCH", issuePath(10)) == 1; }));
    for (const RecordedRequest& request : apiStandIn().requestsTo(issuePath(10)))
        if (request.method == "PATCH") {
            // The key has to be there with a null value, which is how GitHub is told to clear a
            // milestone; a body without the key would leave it set. Comparing the whole object
            // also shows that no other field is sent.
            EXPECT_EQ(QJsonDocument::fromJson(request.body).object(), (QJsonObject{{"milestone", QJsonValue()}}));
        }
    // The answer to the PATCH holds just the issue number, so the group is expected to go once the
    // issue is fetched again.
    EXPECT_TRUE(waitUntil([&] { return !row->group(QStringLiteral("milestone")); })) << "reloaded after the save";
    EXPECT_EQ(row->addEntries(), (QStringList{"labels", "assignees", "milestone"}));
}

TEST_F(TriageRowTest, Snapshot)
{
    show(repo(true), issue(11),
        triage({label("bug", "d73a4a"), label("needs design", "fbca04"), label("no colour", QJsonValue())},
            {person("mona"), person("ann")}, versionOne));
    // Reviewers are not among the issue's triage fields, so they are handed to the row directly.
    // The list has two requested reviewers and one for each of the other three states.
    row->setReviewers(QList<PageReviewer>{{QStringLiteral("zoe"), std::nullopt, PageReviewer::State::requested},
                          {QStringLiteral("@core"), std::nullopt, PageReviewer::State::requested},
                          {QStringLiteral("bo"), std::nullopt, PageReviewer::State::changes},
                          {QStringLiteral("cy"), std::nullopt, PageReviewer::State::approved},
                          {QStringLiteral("dee"), std::nullopt, PageReviewer::State::commented}},
        true);
    settleChanges();
    EXPECT_EQ(row->chipTexts(QStringLiteral("reviewers")), (QStringList{"zoe •", "@core •", "bo ✕", "cy ✓", "dee ·"}));
    // Sets a known width for the picture. The events run next, so the row is laid out at that
    // width before it is drawn.
    window.resize(900, 200);
    QApplication::processEvents();
    saveSnapshot(*row, QStringLiteral("compose"), QStringLiteral("triage-row"));

    // This deletes the first row together with its reviewers, so the second picture starts from a
    // new row with nothing set.
    show(repo(true), issue(12), triage({}));
    window.resize(900, 200);
    QApplication::processEvents();
    saveSnapshot(*row, QStringLiteral("compose"), QStringLiteral("triage-row-empty"));
}

} // namespace triage_row_ui_test
} // namespace
