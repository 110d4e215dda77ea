/*
 * Checks what the reply box shows and allows, without sending anything. The tests put the box into
 * a state through its setters and read back the values derived from it: the mode row, placeholder,
 * glyph, send button, layout and whether it is active. Those values depend on the conversation,
 * the mode, the verdict, the text, the pending comments and the busy flag and dropdown held by the
 * overlays. Most tests are tables that run one box through several rows, so a row has to set
 * whatever it depends on.
 */
#include "support/opening_support.h"

#include "model/drop_state.h"
#include "agenthelp/agent_help.h"
#include "pulls/replies/reply_box.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace reply_box_test {

using Tone = ReplyTone;
using Kind = ReplyBox::ModeButton::Kind;

// A reload that finishes at once, for tests in which no reload matters.
QCoro::Task<> noReload() { co_return; }

class ReplyBoxTest : public OpeningTest {
protected:
    // These values show up in expected texts below: "main" in the shell placeholder, "Codex" in
    // labels and tips. "me" is compared with the conversation's author to tell the user's own pull
    // request from someone else's.
    ReplyBoxTest()
    {
        GHRepo r = repo(QStringLiteral("octo/app"));
        r.defaultBranch = QStringLiteral("main");
        box.setRepo(r);
        box.setMe(QStringLiteral("me"));
        box.setAgentName(QStringLiteral("Codex"));
    }

    // Sets what the mode row depends on. The number is fixed at 7, which is why "#7" appears in
    // the ask placeholder and in the dropdown id below.
    void page(bool isPR, const QString& author, const QString& state, bool missions)
    {
        Conversation item = conversation(7, state, isPR);
        item.author = author;
        box.setItem(item);
        box.setCanStartMission(missions);
    }

    // Flattens the row for comparison. A rule has no label worth comparing, so it becomes "|" and
    // its position is checked along with the buttons.
    QStringList rowLabels() const
    {
        QStringList labels;
        for (const ReplyBox::ModeButton& b : box.modeRow())
            labels.append(b.kind == Kind::rule ? QStringLiteral("|") : b.label);
        return labels;
    }

    // Declared before `box`, which is constructed with it; members are destroyed in reverse order,
    // so the box also goes first.
    AgentHelp agent{model.missions(), navigation, model.featureGate(), model.overlays()};
    ReplyBox box{
        model.pullActions(), agent, navigation, model.featureGate(), model.overlays(), [] { return noReload(); }};
};

TEST_F(ReplyBoxTest, TheModeRowFollowsWhoseConversationItIsAndWhetherMissionsCanStart)
{
    struct Case {
        const char* name;
        bool isPR;
        QString author;
        QString state;
        bool missions;
        QStringList labels;
    };
    // The row is empty whenever commenting would be the only choice, as for an issue without
    // missions. Verdicts need an open pull request by someone else: with author "me" only
    // "comment" is left of the first group. Missions add the rule and the last two buttons, on
    // issues too.
    const Case cases[] = {
        {"an issue without missions", false, "octocat", "open", false, {}},
        {"someone else's pull request with missions", true, "octocat", "open", true,
            {"comment", "approve", "changes", "|", "› ask Codex", "$ shell"}},
        {"someone else's pull request without missions", true, "octocat", "open", false,
            {"comment", "approve", "changes"}},
        {"the user's own pull request with missions", true, "me", "open", true,
            {"comment", "|", "› ask Codex", "$ shell"}},
        {"a closed pull request of someone else", true, "octocat", "closed", false, {}},
        {"an issue with missions", false, "octocat", "open", true, {"comment", "|", "› ask Codex", "$ shell"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page(c.isPR, c.author, c.state, c.missions);
        EXPECT_EQ(rowLabels(), c.labels);
    }
}

TEST_F(ReplyBoxTest, TheSelectedButtonTakesItsColourAndTheOthersAreGrey)
{
    page(true, QStringLiteral("octocat"), QStringLiteral("open"), true);
    // With this page the row is comment, approve, changes, rule, ask, shell, so index 2 is the
    // verdict chosen here, 3 is the rule and 4 is the ask button.
    box.chooseReviewEvent(QStringLiteral("REQUEST_CHANGES"));
    QList<ReplyBox::ModeButton> row = box.modeRow();
    EXPECT_FALSE(row[0].selected);
    EXPECT_TRUE(row[2].selected);
    EXPECT_EQ(row[2].tone, Tone::red);
    EXPECT_EQ(row[4].tone, Tone::grey);
    EXPECT_EQ(row[4].tip, QStringLiteral("Ask Codex in a working copy of this branch; only you see it"));

    box.chooseMode(ReplyMode::ask);
    // `row` is a copy of the earlier state, so it has to be read again after the mode changes.
    row = box.modeRow();
    EXPECT_FALSE(row[2].selected) << "a verdict shows as chosen only in github mode";
    EXPECT_TRUE(row[4].selected);
    EXPECT_EQ(row[4].tone, Tone::green);
    EXPECT_TRUE(box.replyFocused()) << "choosing a mode gives the field the keyboard";
    EXPECT_EQ(box.reviewEvent(), "REQUEST_CHANGES") << "switching modes keeps the verdict";
}

TEST_F(ReplyBoxTest, PlaceholderGlyphAndSendButtonFollowTheMode)
{
    page(true, QStringLiteral("octocat"), QStringLiteral("open"), true);
    // `pullLoaded` decides whether the box knows the head branch. The other inputs are set again
    // for each row, so the order of the rows doesn't matter.
    struct Case {
        const char* name;
        ReplyMode mode;
        QString event;
        bool focused;
        bool pullLoaded;
        QString placeholder;
        ReplyBox::Glyph glyph;
        QString label;
        Tone send;
    };
    // In github mode a verdict colours both glyph and button, while focus only brightens the glyph
    // of a plain comment. The ask row carries APPROVE on purpose: a verdict left over from github
    // mode must not turn its send button green.
    const Case cases[] = {
        {"github, unfocused", ReplyMode::github, "COMMENT", false, false, "reply…", {"❯", Tone::darkGrey}, "send",
            Tone::offWhite},
        {"github, focused", ReplyMode::github, "COMMENT", true, false, "reply…", {"❯", Tone::offWhite}, "send",
            Tone::offWhite},
        {"approve", ReplyMode::github, "APPROVE", false, false, "reply…", {"❯", Tone::green}, "send", Tone::green},
        {"request changes", ReplyMode::github, "REQUEST_CHANGES", false, false, "reply…", {"❯", Tone::red}, "send",
            Tone::red},
        {"ask", ReplyMode::ask, "APPROVE", false, false, "ask Codex about #7, or type $ to run a command…",
            {"›", Tone::green}, "ask", Tone::offWhite},
        {"shell before the pull request loads", ReplyMode::shell, "COMMENT", false, false, "a branch from main…",
            {"$", Tone::offWhite}, "run", Tone::offWhite},
        {"shell on the head branch", ReplyMode::shell, "COMMENT", false, true, "a command to run on feature/tide…",
            {"$", Tone::offWhite}, "run", Tone::offWhite},
    };
    GHPull pull;
    pull.head.ref = QStringLiteral("feature/tide");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.setReplyMode(c.mode);
        box.setReviewEvent(c.event);
        box.setReplyFocused(c.focused);
        // Without a pull the shell placeholder falls back to the repository's default branch, "a
        // branch from main…"; with one it names `head.ref`, "feature/tide". Passing nullopt also
        // takes away the pull a previous row had set.
        box.setPull(c.pullLoaded ? std::optional<GHPull>(pull) : std::nullopt);
        EXPECT_EQ(box.placeholder(), c.placeholder);
        EXPECT_EQ(box.glyph(), c.glyph);
        EXPECT_EQ(box.sendLabel(), c.label);
        EXPECT_EQ(box.sendTone(), c.send);
    }
}

TEST_F(ReplyBoxTest, ReadinessAndTipOfTheSendButton)
{
    PendingComment comment;
    comment.path = QStringLiteral("a.cpp");
    comment.line = 3;
    comment.side = QStringLiteral("RIGHT");
    struct Case {
        const char* name;
        ReplyMode mode;
        QString event;
        QString text;
        bool pending;
        bool missions;
        bool busy;
        bool ready;
        QString tip;
    };
    // In github mode an approval may go out empty, but a request for changes may not, and a
    // comment needs either text or a pending line comment. Whitespace counts as empty. Pending
    // comments also change the tip from "Send" to "Submit review". Busy blocks sending in the rows
    // for both modes that try it, yet the tip stays the same.
    const Case cases[] = {
        {"empty comment", ReplyMode::github, "COMMENT", "", false, true, false, false, "Send"},
        {"blank comment", ReplyMode::github, "COMMENT", " \n\t ", false, true, false, false, "Send"},
        {"typed comment", ReplyMode::github, "COMMENT", "hi", false, true, false, true, "Send"},
        {"pending alone", ReplyMode::github, "COMMENT", "", true, true, false, true, "Submit review"},
        {"approve, empty", ReplyMode::github, "APPROVE", "", false, true, false, true, "Approve"},
        {"request changes, empty", ReplyMode::github, "REQUEST_CHANGES", "", false, true, false, false,
            "Request changes"},
        {"busy", ReplyMode::github, "APPROVE", "hi", false, true, true, false, "Approve"},
        {"ask, typed", ReplyMode::ask, "COMMENT", "why?", false, true, false, true, "Ask Codex"},
        {"ask without missions", ReplyMode::ask, "COMMENT", "why?", false, false, false, false, "Ask Codex"},
        {"shell, busy", ReplyMode::shell, "COMMENT", "ls", false, true, true, false, "Run it in the working copy"},
        {"shell, blank", ReplyMode::shell, "COMMENT", "  ", false, true, false, false, "Run it in the working copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page(true, QStringLiteral("octocat"), QStringLiteral("open"), c.missions);
        box.setReplyMode(c.mode);
        box.setReviewEvent(c.event);
        box.setReply(c.text);
        box.setPending(c.pending ? QList<PendingComment>{comment} : QList<PendingComment>{});
        model.overlays().setBusy(c.busy);
        EXPECT_EQ(box.canSend(), c.ready);
        EXPECT_EQ(box.sendTip(), c.tip);
    }
    // The flag belongs to the overlays, not to the box, so it is put back to idle whatever the
    // last row set.
    model.overlays().setBusy(false);
}

TEST_F(ReplyBoxTest, TheLayoutTurnsLongPastThirtySixCharactersOrAtALineBreak)
{
    struct Case {
        const char* name;
        QString text;
        bool isLong;
    };
    // The limit is inclusive: 36 fits, 37 doesn't, and a line break makes even "ok" long. The
    // emoji row tells characters from code units: the thumb with its skin tone takes four UTF-16
    // units, so 36 of them have a size of 144 but must still count as 36.
    const Case cases[] = {
        {"36 characters", QString(36, u'a'), false},
        {"37 characters", QString(37, u'a'), true},
        {"a line break", QStringLiteral("ok\n"), true},
        {"36 emoji, each one character", QString::fromUtf8("👍🏽").repeated(36), false},
        {"empty", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.setReply(c.text);
        EXPECT_EQ(box.isLong(), c.isLong);
    }
}

TEST_F(ReplyBoxTest, TheBoxIsActiveWhileAnythingIsInIt)
{
    page(true, QStringLiteral("octocat"), QStringLiteral("open"), true);
    EXPECT_FALSE(box.active());
    // Each entry changes one thing only, so the box being active afterwards can be traced to that
    // one cause.
    const std::function<void()> makers[] = {
        [&] { box.setReplyFocused(true); },
        [&] { box.setReply(QStringLiteral("x")); },
        [&] { box.setReviewEvent(QStringLiteral("APPROVE")); },
        [&] { box.setPending({PendingComment{}}); },
        [&] { box.setReplyMode(ReplyMode::shell); },
        [&] {
            DropState open;
            // The id has to match this conversation, repository "octo/app" and number 7, for the
            // open dropdown to count as the box's own.
            open.id = QStringLiteral("replies-octo/app#7");
            model.overlays().setDropdown(std::make_shared<const DropState>(open));
        },
    };
    for (const auto& make : makers) {
        make();
        EXPECT_TRUE(box.active());
        // Undoes all six causes, not just the one used. The check at the end proves the box is
        // idle again, without which the next entry could pass because of a leftover.
        box.setReplyFocused(false);
        box.setReply(QString());
        box.setReviewEvent(QStringLiteral("COMMENT"));
        box.setPending({});
        box.setReplyMode(ReplyMode::github);
        model.overlays().setDropdown(nullptr);
        EXPECT_FALSE(box.active());
    }
}

TEST_F(ReplyBoxTest, ThePendingCountReadsInTheSingularForOne)
{
    // With nothing pending there is no text at all, rather than "0 line comments".
    EXPECT_FALSE(box.pendingCount());
    box.setPending({PendingComment{}});
    EXPECT_EQ(box.pendingCount(), QStringLiteral("1 line comment"));
    box.setPending({PendingComment{}, PendingComment{}, PendingComment{}});
    EXPECT_EQ(box.pendingCount(), QStringLiteral("3 line comments"));
}

} // namespace reply_box_test
} // namespace
