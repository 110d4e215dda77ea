// The notes under a diff row: the composer of a new comment, thread views and
// their footers, comment rows and pending comments, offscreen.

#include "pulls/diff/diff_view_model.h"
#include "pulls/diff/diff_view_state.h"
#include "ui/diff/comment_row.h"
#include "ui/diff/diff_note_area.h"
#include "ui/diff/line_composer.h"
#include "ui/diff/pending_comment_row.h"
#include "ui/diff/review_thread_view.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/text_size.h"
#include "ui/replies/own_text_editor.h"
#include "ui/replies/own_text_menu.h"

#include "support/ui_snapshot.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds note content and settings from small helpers, hands them to a DiffNoteArea or straight to
// a LineComposer or CommentRow, and checks the child widgets, texts and signals that come out. The
// tests play the area's owner: what the user does comes back as a signal, and the next state goes
// in through setContent as a changed copy of the content. Open editors have to survive that
// redraw, so tests keep their pointers and look them up again by keys such as reply:T1, line:2 or
// pending: plus an id. The expected numbers lean on one fake file, a.c, and the expected names on
// the signed-in user ann.
DiffLine row(const char* kind, qint64 oldLine, qint64 newLine, const QString& text)
{
    return {QString::fromLatin1(kind), oldLine, newLine, text};
}

// Lines 5…9 of a.c with a deleted line 6 (old side) and an added 7 (new side),
// then a gap and lines 20…21.
QList<DiffLine> fileRows()
{
    return {row("hunk", 0, 0, "@@"), row("ctx", 5, 5, "int a;"), row("del", 6, 0, "int b;"),
        row("add", 0, 6, "int bb;"), row("add", 0, 7, "int c;"), row("ctx", 7, 8, "int d;"), row("ctx", 8, 9, "}"),
        row("hunk", 0, 0, "@@"), row("ctx", 19, 20, "x"), row("ctx", 20, 21, "y")};
}

GHReviewComment reviewComment(qint64 id, const QString& login, const QString& body, std::optional<qint64> line = 7)
{
    GHReviewComment c;
    c.id = id;
    // An empty login leaves the user unset, which is how the tests reach the "ghost" author.
    if (!login.isEmpty())
        c.user = GHUser{.login = login};
    c.body = body;
    c.path = QStringLiteral("a.c");
    c.line = line;
    c.side = QStringLiteral("RIGHT");
    // Counted back from now instead of being a fixed date, so an age worked out from it stays at
    // three hours whenever the tests run.
    c.createdAt = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600).toString(Qt::ISODate);
    return c;
}

// Exactly one of canResolve and canUnresolve is set, matching the resolved flag; a test that wants
// a thread with neither has to clear canResolve itself.
ReviewThread thread(const QString& id, bool resolved = false)
{
    ReviewThread t;
    t.id = id;
    t.isResolved = resolved;
    t.canResolve = !resolved;
    t.canUnresolve = resolved;
    t.canReply = true;
    return t;
}

// Everything is switched on, so a test only turns off what it is about. The name "ann" decides
// which comments count as the user's own.
DiffNoteSettings settings()
{
    DiffNoteSettings s;
    s.me = QStringLiteral("ann");
    // Filled by position: the note beside the composer, its action, the pending label, and last
    // the flag that allows suggestions, which the range test overrides per case.
    s.words = {
        QStringLiteral("sent with your review"), QStringLiteral("add to review"), QStringLiteral("pending"), true};
    s.gutterWidth = 35.2;
    s.replies = s.resolves = s.applies = s.editsLines = s.takesComments = true;
    return s;
}

DiffNoteContent contentAt(qint64 line, std::optional<qint64> start = std::nullopt, bool canWidenUp = true)
{
    DiffNoteContent c;
    c.anchor = QStringLiteral("a.c#RIGHT#%1").arg(line);
    c.rows = fileRows();
    c.composing = DiffCompose{QStringLiteral("a.c"), QStringLiteral("RIGHT"), line, start};
    c.canWidenUp = canWidenUp;
    return c;
}

void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // sendEvent delivers synchronously and straight to the target, so neither focus nor an active
    // window is needed. It does not take ownership of the event, which is why one on the stack
    // will do.
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &event);
}

}

// Each case goes through a whole DiffNoteArea, so it covers the path from settings and content to
// the composer's inputs, not just the composer's own drawing. Extending follows canWidenUp, while
// shrinking needs more than one line: 6–7 can shrink, 7 alone cannot.
TEST(LineComposerTest, RangeTextPromptAndRangeButtonsFollowTheRange)
{
    struct Case {
        const char* name;
        DiffNoteContent content;
        bool suggests;
        QString range;
        QString prompt;
        bool extend;
        bool shrink;
    };
    // Only the composing side changes; the anchor keeps RIGHT. The case shows that a LEFT range
    // gets no suggestion even though the settings allow them.
    DiffNoteContent oldSide = contentAt(6);
    oldSide.composing->side = QStringLiteral("LEFT");
    const QList<Case> cases{
        {"single line", contentAt(7), true, "line 7", "comment on line 7…", true, false},
        {"range", contentAt(7, 6), true, "lines 6–7", "comment on lines 6–7…", true, true},
        {"cannot widen", contentAt(5, std::nullopt, false), false, "line 5", "note on line 5…", false, false},
        {"old side", oldSide, true, "line 6", "comment on line 6…", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiffNoteSettings s = settings();
        // This flag also picks the wording: with it the prompt starts "comment on", without it
        // "note on".
        s.words.suggests = c.suggests;
        DiffNoteArea area(s, c.content);
        area.resize(700, area.heightForWidth(700));
        LineComposer* composer = area.composer();
        ASSERT_NE(composer, nullptr);
        EXPECT_EQ(composer->rangeText(), c.range);
        EXPECT_EQ(composer->inputs().prompt, c.prompt);
        EXPECT_EQ(composer->showsExtend(), c.extend);
        EXPECT_EQ(composer->showsShrink(), c.shrink);
        // Suggesting needs the new side's current lines.
        const bool offersSuggest = c.suggests && c.content.composing->side == QLatin1String("RIGHT");
        EXPECT_EQ(composer->inputs().suggestLines.has_value(), offersSuggest);
    }
    // A range from 5 to 7 collects the new side's text in order. The deleted "int b;" lies between
    // those rows but has no new number, so it must not slip into the suggestion.
    const LineComposer::Inputs lines = composerInputs(settings(), contentAt(7, 5));
    EXPECT_EQ(lines.suggestLines, QStringList({"int a;", "int bb;", "int c;"}));
}

// The accessible name has to be renewed by setInputs as well as set by the constructor, because
// the same composer lives on while its range changes; otherwise a screen reader would go on
// announcing the old range.
TEST(LineComposerTest, ItsFieldIsNamedByItsPromptForAReader)
{
    LineComposer composer({.prompt = QStringLiteral("comment on line 4…"), .action = QStringLiteral("add")});
    auto* field = composer.findChild<QPlainTextEdit*>();
    EXPECT_EQ(field->accessibleName(), QStringLiteral("comment on line 4…"));
    composer.setInputs({.prompt = QStringLiteral("comment on lines 4–6…"), .action = QStringLiteral("add")});
    EXPECT_EQ(field->accessibleName(), QStringLiteral("comment on lines 4–6…"));
}

TEST(LineComposerTest, RangeButtonsNeedARangeAndTheirAction)
{
    // Both permissions are given but there is no range, so there is nothing to widen or narrow and
    // both buttons stay away.
    LineComposer composer({.action = QStringLiteral("add"), .canExtend = true, .canShrink = true});
    EXPECT_FALSE(composer.showsExtend());
    EXPECT_FALSE(composer.showsShrink());
    EXPECT_TRUE(composer.rangeText().isEmpty());
    // setInputs replaces the inputs as a whole: canExtend is not mentioned here, so it falls back
    // to false instead of keeping the value from the constructor.
    composer.setInputs({.action = QStringLiteral("add"), .range = QStringLiteral("line 3"), .canShrink = true});
    EXPECT_FALSE(composer.showsExtend());
    EXPECT_TRUE(composer.showsShrink());
}

TEST(LineComposerTest, SendsTheTrimmedDraftOnlyWithText)
{
    LineComposer composer({.action = QStringLiteral("add")});
    QSignalSpy added(&composer, &LineComposer::added);
    auto* field = composer.findChild<QPlainTextEdit*>();
    // Spaces, tabs and newlines alone count as no text. Both ways in, the Ctrl+Return shortcut and
    // a direct call of send(), have to refuse it, not just the disabled button.
    composer.setDraft(QStringLiteral("  \n\t \n"));
    EXPECT_FALSE(composer.sendEnabled());
    press(field, Qt::Key_Return, Qt::ControlModifier);
    composer.send();
    EXPECT_EQ(added.count(), 0);

    // Trimming applies to the ends of the whole draft only: the blank line between the paragraphs
    // is kept in what is sent. The draft itself stays untrimmed, so nothing the user typed is lost
    // if the owner cannot store it.
    composer.setDraft(QStringLiteral("\n  first\n\nsecond  \n"));
    EXPECT_TRUE(composer.sendEnabled());
    press(field, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.first().first().toString(), QStringLiteral("first\n\nsecond"));
    EXPECT_EQ(composer.draft(), QStringLiteral("\n  first\n\nsecond  \n")); // the owner removes it

    QSignalSpy cancelled(&composer, &LineComposer::cancelled);
    press(field, Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1);
}

TEST(LineComposerTest, SuggestInsertsTheBlockOnce)
{
    // An empty draft becomes the bare block. Any other draft is kept as typed and parted from the
    // block by a blank line, and two spaces already count as a draft. An empty list of lines still
    // yields a block with one empty line in it.
    EXPECT_EQ(LineComposer::withSuggestion(QString(), {"a", "b"}), QStringLiteral("```suggestion\na\nb\n```"));
    EXPECT_EQ(
        LineComposer::withSuggestion(QStringLiteral("Try:"), {"a"}), QStringLiteral("Try:\n\n```suggestion\na\n```"));
    EXPECT_EQ(LineComposer::withSuggestion(QStringLiteral("  "), {"a"}), QStringLiteral("  \n\n```suggestion\na\n```"));
    EXPECT_EQ(LineComposer::withSuggestion(QString(), {}), QStringLiteral("```suggestion\n\n```"));

    // Whether suggesting is offered follows from the current draft, not from a flag set on
    // insertion: the offer goes while the text contains "```suggestion", returns when a new draft
    // lacks it, and goes again when the marker is typed by hand, even in mid-line.
    LineComposer composer({.action = QStringLiteral("add"), .suggestLines = QStringList{"x"}});
    EXPECT_TRUE(composer.showsSuggest());
    composer.insertSuggestion();
    EXPECT_EQ(composer.draft(), QStringLiteral("```suggestion\nx\n```"));
    EXPECT_FALSE(composer.showsSuggest());
    composer.setDraft(QStringLiteral("typed"));
    EXPECT_TRUE(composer.showsSuggest());
    composer.setDraft(QStringLiteral("typed ```suggestion by hand"));
    EXPECT_FALSE(composer.showsSuggest());

    // Without suggestLines there is nothing to insert, so an empty draft alone does not bring the
    // offer up.
    LineComposer without({.action = QStringLiteral("add")});
    EXPECT_FALSE(without.showsSuggest());
}

// The chip is named by its words alone and draws the wand before them.
TEST(LineComposerTest, TheSuggestChipDrawsTheWandBeforeItsWords)
{
    LineComposer composer({.action = QStringLiteral("add"), .suggestLines = QStringList{"x"}});
    composer.resize(600, composer.sizeHint().height());
    composer.show();
    QApplication::processEvents();
    StyledButton* chip = nullptr;
    for (StyledButton* button : composer.findChildren<StyledButton*>())
        if (button->text() == QLatin1String("suggest"))
            chip = button;
    ASSERT_NE(chip, nullptr);
    // The symbol is decoration; if it got into the text, a screen reader would read it out and the
    // lookup by the exact word above would fail.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(chip)->text(QAccessible::Name), QStringLiteral("suggest"));
    EXPECT_EQ(chip->symbol(), QStringLiteral("wand.and.stars"));

    // Drawn at twice the logical size for more pixels to count. A new QImage holds undefined
    // pixels, so it is filled with the sheet colour before the chip is rendered onto it.
    QImage image(chip->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Palette::sheet);
    chip->render(&image);
    const ButtonLook look = chip->look();
    const QColor label = look.label.toRgb();
    // The icon's square, between the padding and the words.
    int inLabelColour = 0;
    // Look values are logical, pixels are doubled, hence the factor 2. With a padding of 8 and a
    // scaled size of 10, for instance, the scan would cover columns 16 to 35. It stops before the
    // words, whose pixels have the same colour and would make the test pass without an icon.
    for (int x = int(look.paddingX * 2); x < int((look.paddingX + scaleFontSize(10)) * 2); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Antialiased edges blend label and background, so each channel may be off by less
            // than 40 instead of having to match exactly.
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - label.red()) < 40 && std::abs(pixel.green() - label.green()) < 40
                && std::abs(pixel.blue() - label.blue()) < 40)
                ++inLabelColour;
        }
    }
    EXPECT_GT(inLabelColour, 4);
}

// No events are processed between setDraft and sizeHint, so the hint has to follow the draft at
// once; a parent that lays out notes by height would otherwise work with an old value.
TEST(LineComposerTest, TheFieldGrowsFromOneToEightLines)
{
    LineComposer composer({.action = QStringLiteral("add")});
    composer.resize(500, composer.sizeHint().height());
    composer.show();
    const int one = composer.sizeHint().height();
    composer.setDraft(QStringLiteral("a\nb\nc"));
    const int three = composer.sizeHint().height();
    EXPECT_GT(three, one);
    composer.setDraft(QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh"));
    const int eight = composer.sizeHint().height();
    // Twenty repeats end in a newline and so make 21 lines, well past the limit. The height must
    // equal that of eight lines exactly, the rest being left to scrolling.
    composer.setDraft(QString(QStringLiteral("line\n")).repeated(20));
    EXPECT_EQ(composer.sizeHint().height(), eight);
    EXPECT_GT(eight, three);
}

// When width runs short, the explanatory note is dropped first, and the suggest and extend buttons
// stay. Events are processed after each resize so that the layout has settled before it is asked.
TEST(LineComposerTest, TheNoteGivesWayOnANarrowComposer)
{
    LineComposer composer({.note = QStringLiteral("sent with your review"),
        .action = QStringLiteral("add to review"),
        .suggestLines = QStringList{"x"},
        .range = QStringLiteral("lines 6–7"),
        .canExtend = true,
        .canShrink = true});
    composer.resize(900, composer.sizeHint().height());
    composer.show();
    QApplication::processEvents();
    EXPECT_TRUE(composer.showsNote());
    composer.resize(380, composer.sizeHint().height());
    QApplication::processEvents();
    EXPECT_FALSE(composer.showsNote());
    EXPECT_TRUE(composer.showsSuggest());
    EXPECT_TRUE(composer.showsExtend());
}

// CommentAuthor holds the login, the name to show and whether the row is the user's own. The last
// is a flag of its own because the name cannot tell: ann reads "you" to herself, but so does an
// account really called "you". With no signed-in user, no row is the user's own. A "[bot]" ending
// leaves the shown name but stays in the login.
TEST(CommentRowTest, AuthorNamesAndTheUsersOwnRows)
{
    struct Case {
        QString login;
        QString me;
        CommentAuthor expected;
    };
    const QList<Case> cases{
        {"ann", "ann", {"ann", "you", true}},
        // An account called "you" is somebody else.
        {"you", "ann", {"you", "you", false}},
        {"you", "", {"you", "you", false}},
        {"ann", "", {"ann", "ann", false}},
        {"copilot-pull-request-reviewer[bot]", "ann", {"copilot-pull-request-reviewer[bot]", "Copilot", false}},
        {"Copilot", "ann", {"Copilot", "Copilot", false}},
        {"renovate[bot]", "ann", {"renovate[bot]", "renovate", false}},
        {"", "ann", {"ghost", "ghost", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login.toStdString());
        EXPECT_EQ(commentAuthor(reviewComment(1, c.login, "x"), c.me), c.expected);
        // Only the hosted reviewer's notes carry the AI mark.
        CommentRow row({c.expected, QStringLiteral("3h")}, new QWidget, nullptr);
        // Found by object name, so renaming the label in the row would make the lookup return null
        // and fail the two Copilot cases.
        const QLabel* mark = row.findChild<QLabel*>(QStringLiteral("ai-mark"));
        EXPECT_EQ(mark != nullptr, c.expected.name == QLatin1String("Copilot"));
        if (mark) {
            EXPECT_EQ(mark->accessibleName(), QStringLiteral("Written by Copilot"));
        }
    }
}

// The label comes from the comment's start and end, here 10 and 12. The same comment gets none
// when the second argument is 1, so a range is not repeated further down a thread.
TEST(CommentRowTest, RangeLabels)
{
    GHReviewComment range = reviewComment(1, "bob", "x", 12);
    range.startLine = 10;
    EXPECT_EQ(commentRangeLabel(range, 0), QStringLiteral("lines 10–12"));
    EXPECT_EQ(commentRangeLabel(range, 1), std::nullopt);
    // Without a current line the original numbers are used, 3 to 5. If the original end is missing
    // too, the start stands in for it, giving 3–3. A comment with no start at all has no range to
    // label.
    GHReviewComment outdated = reviewComment(2, "bob", "x", std::nullopt);
    outdated.originalStartLine = 3;
    outdated.originalLine = 5;
    EXPECT_EQ(commentRangeLabel(outdated, 0), QStringLiteral("lines 3–5"));
    outdated.originalLine.reset();
    EXPECT_EQ(commentRangeLabel(outdated, 0), QStringLiteral("lines 3–3"));
    EXPECT_EQ(commentRangeLabel(reviewComment(3, "bob", "x"), 0), std::nullopt);
}

// What a footer offers is the overlap of the thread's permissions and the embedder's settings:
// "outdated" may be replied to as far as the thread goes, yet shows only "resolve" because replies
// are off. Folding depends on the thread being resolved and its id missing from openResolved.
TEST(ReviewThreadViewTest, FootersFollowTheThreadAndTheEmbeddersActions)
{
    struct Case {
        const char* name;
        std::optional<ReviewThread> thread;
        bool replies;
        bool opened;
        bool replying;
        QStringList buttons; // the footer's, left to right
        bool folded;
    };
    ReviewThread outdated = thread("T2");
    outdated.isOutdated = true;
    // Unresolved but not resolvable, so with replies off as well neither source leaves a button.
    ReviewThread locked = thread("T3");
    locked.canResolve = false;
    const QList<Case> cases{
        {"comment of no thread", std::nullopt, true, false, false, {"reply…"}, false},
        {"open thread", thread("T1"), true, false, false, {"reply…", "resolve"}, false},
        {"folded resolved", thread("T4", true), true, false, false, {}, true},
        {"opened resolved", thread("T4", true), true, true, false, {"reply…", "fold", "unresolve"}, false},
        {"outdated", outdated, false, false, false, {"resolve"}, false},
        {"nothing to offer", locked, false, false, false, {}, false},
        {"replying", thread("T1"), true, false, true, {"resolve", "cancel", "reply"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiffNoteSettings s = settings();
        s.replies = c.replies;
        DiffNoteContent content;
        content.anchor = QStringLiteral("a.c#RIGHT#7");
        // A comment that belongs to no thread is grouped under "c" plus its comment id. The same
        // id is used below to open and to reply, so it has to match the group's.
        const QString id = c.thread ? c.thread->id : QStringLiteral("c1");
        content.groups = {{id, c.thread, {reviewComment(1, "bob", "First"), reviewComment(2, "cat", "Second")}}};
        if (c.opened)
            content.openResolved.insert(id);
        if (c.replying)
            content.replying = id;
        DiffNoteArea area(s, content);
        auto* view = area.findChild<ReviewThreadView*>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->controls().folded, c.folded);
        QStringList shown;
        // The area is never shown, so isVisible() would be false for all buttons; isHidden() tells
        // only those hidden explicitly. Buttons without text are skipped too, since the folded
        // summary is a button whose words are found in its accessible name.
        for (auto* button : view->findChildren<QAbstractButton*>())
            if (!button->isHidden() && !button->text().isEmpty() && button->text() != QLatin1String("✧ suggest"))
                shown << button->text();
        // The composer's buttons come before the footer's in the widget tree.
        if (c.replying)
            std::rotate(shown.begin(), shown.begin() + 2, shown.end());
        EXPECT_EQ(shown, c.buttons);
    }
}

// The summary names the first comment's author and counts the others: three comments give "+2".
// Markdown is reduced to plain text, as the one-line preview has no room for formatting.
TEST(ReviewThreadViewTest, FoldedSummaryAndItsActions)
{
    ReviewThread resolved = thread("T9", true);
    resolved.resolvedBy = QStringLiteral("dan");
    CommentGroup group{QStringLiteral("T9"), resolved,
        {reviewComment(1, "", "**Use** `std::size` here"), reviewComment(2, "ann", "ok"),
            reviewComment(3, "bob", "done")}};
    EXPECT_EQ(ReviewThreadView::summaryTexts(group),
        QStringList({"resolved", "by dan", "· ghost +2", "Use std::size here", "show"}));

    DiffNoteContent content;
    content.anchor = QStringLiteral("a.c#RIGHT#7");
    content.groups = {group};
    DiffNoteArea area(settings(), content);
    QSignalSpy opened(&area, &DiffNoteArea::resolvedThreadOpened);
    auto* view = area.findChild<ReviewThreadView*>();
    ASSERT_TRUE(view->controls().folded);
    EXPECT_EQ(view->findChild<QAbstractButton*>()->accessibleName(),
        QStringLiteral("resolved by dan · ghost +2 Use std::size here show"));
    // T9 is not in openResolved, so the view starts folded. The click only has to report the
    // thread's id; opening it is up to the owner, who puts the id into that set.
    view->findChild<QAbstractButton*>()->click();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().first().toString(), QStringLiteral("T9"));
}

// The signal carries the thread's first comment, id 1, although the last one is by ann herself, so
// the reply hangs on the comment that started the thread.
TEST(ReviewThreadViewTest, RepliesGoToTheFirstCommentAndResolvingFoldsBack)
{
    DiffNoteContent content;
    content.anchor = QStringLiteral("a.c#RIGHT#7");
    content.groups = {
        {QStringLiteral("T1"), thread("T1"), {reviewComment(1, "bob", "First"), reviewComment(2, "ann", "Me")}}};
    content.replying = QStringLiteral("T1");
    DiffNoteArea area(settings(), content);
    QSignalSpy sent(&area, &DiffNoteArea::replySent);
    LineComposer* editor = area.editorAt(QStringLiteral("reply:T1"));
    ASSERT_NE(editor, nullptr);
    editor->setDraft(QStringLiteral("  thanks "));
    editor->send();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.first()[0].value<GHReviewComment>().id, 1);
    EXPECT_EQ(sent.first()[1].toString(), QStringLiteral("thanks"));

    // A failed reply: the view keeps `replying`, the editor keeps its text.
    area.setContent([&] {
        // Changing another comment's body makes the new content differ from the old, so this is a
        // real redraw and not one that could be skipped as equal. The editor must come through as
        // the same object with its raw, untrimmed draft.
        DiffNoteContent again = content;
        again.groups[0].comments[1].body = QStringLiteral("Me, edited");
        return again;
    }());
    EXPECT_EQ(area.editorAt(QStringLiteral("reply:T1")), editor);
    EXPECT_EQ(editor->draft(), QStringLiteral("  thanks "));

    // One click has to raise both signals: the request, whose second argument true means resolve
    // and not unresolve, and the fold, so that a thread opened earlier does not stay open once it
    // is resolved.
    QSignalSpy folded(&area, &DiffNoteArea::resolvedThreadFolded);
    QSignalSpy resolve(&area, &DiffNoteArea::resolveRequested);
    for (auto* button : area.findChildren<StyledButton*>())
        if (button->text() == QLatin1String("resolve"))
            button->click();
    ASSERT_EQ(resolve.count(), 1);
    EXPECT_TRUE(resolve.first()[1].toBool());
    EXPECT_EQ(folded.count(), 1);
}

// A row without notes must not leave a gap in the diff, so the height is exactly 0 and not just
// small margins. The same area then has to grow when content arrives later.
TEST(DiffNoteAreaTest, EmptyContentTakesNoRoom)
{
    DiffNoteContent empty;
    empty.anchor = QStringLiteral("a.c#RIGHT#7");
    DiffNoteArea area(settings(), empty);
    EXPECT_EQ(area.heightForWidth(600), 0);
    area.setContent(contentAt(7));
    EXPECT_GT(area.heightForWidth(600), 16);
}

TEST(DiffNoteAreaTest, PendingCommentsAndDraftsAreKeptThroughARedraw)
{
    PendingComment first{.path = QStringLiteral("a.c"),
        .line = 7,
        .side = QStringLiteral("RIGHT"),
        .body = QStringLiteral("Rename this"),
        .startLine = 6};
    PendingComment second{
        .path = QStringLiteral("a.c"), .line = 7, .side = QStringLiteral("RIGHT"), .body = QStringLiteral("And this")};
    DiffNoteContent content = contentAt(7);
    content.pending = {first, second};
    DiffNoteArea area(settings(), content);
    area.composer()->setDraft(QStringLiteral("half written"));
    // Kept to compare identity after the redraw: an equal draft in a new composer would still have
    // lost the cursor and undo history.
    LineComposer* composer = area.composer();

    content.groups = {{QStringLiteral("T1"), thread("T1"), {reviewComment(5, "bob", "new comment")}}};
    // Neither comment sets an id, yet each has its own by default. Editing is tied to that id
    // because both comments share path, side and line.
    content.editingPending = second.id;
    area.setContent(content);
    const QList<PendingCommentRow*> rows = area.findChildren<PendingCommentRow*>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->comment(), first);
    EXPECT_TRUE(rows[1]->editing());
    EXPECT_EQ(area.composer(), composer);
    EXPECT_EQ(composer->draft(), QStringLiteral("half written"));

    OwnTextEditor* editing = area.ownEditorAt(QStringLiteral("pending:") + second.id.toString(QUuid::WithoutBraces));
    ASSERT_NE(editing, nullptr);
    EXPECT_EQ(editing->textBox()->toPlainText(), QStringLiteral("And this"));
    editing->textBox()->setPlainText(QStringLiteral("  And this too\n"));
    area.setContent([&] {
        DiffNoteContent again = content;
        // No thread has this id; it only makes the content differ, so a redraw happens while
        // nothing visible about the edited comment changes. The typed text must win over the
        // stored body "And this".
        again.openResolved.insert(QStringLiteral("other"));
        return again;
    }());
    EXPECT_EQ(area.ownEditorAt(QStringLiteral("pending:") + second.id.toString(QUuid::WithoutBraces)), editing);
    EXPECT_EQ(editing->textBox()->toPlainText(), QStringLiteral("  And this too\n"));
    QSignalSpy edited(&area, &DiffNoteArea::pendingEdited);
    editing->save();
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.first()[0].toUuid(), second.id);
    EXPECT_EQ(edited.first()[1].toString(), QStringLiteral("And this too"));

    // The composer goes once the range does.
    content.composing.reset();
    area.setContent(content);
    EXPECT_EQ(area.composer(), nullptr);
}

// The account named "you" guards against comparing the shown name in place of the login: its row
// must get no menu. Clearing the signed-in name has to reach rows that already exist, and they are
// looked up afresh because setSettings may replace them.
TEST(DiffNoteAreaTest, OnlyTheSignedInUsersCommentsCanBeEdited)
{
    DiffNoteContent content;
    content.anchor = QStringLiteral("a.c#RIGHT#7");
    content.groups = {
        {QStringLiteral("T1"), thread("T1"), {reviewComment(1, "you", "theirs"), reviewComment(2, "ann", "mine")}}};
    DiffNoteArea area(settings(), content);
    const QList<CommentRow*> rows = area.findChildren<CommentRow*>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0]->frame().author.mine);
    EXPECT_TRUE(rows[1]->frame().author.mine);
    EXPECT_EQ(rows[0]->findChildren<OwnTextMenu*>().size(), 0);
    EXPECT_EQ(rows[1]->findChildren<OwnTextMenu*>().size(), 1);

    DiffNoteSettings nobody = settings();
    nobody.me.clear();
    area.setSettings(nobody);
    for (CommentRow* row : area.findChildren<CommentRow*>())
        EXPECT_FALSE(row->frame().author.mine);
}

// The user's own review comment is edited in the own-text editor: the save
// waits for the embedder, reads "saving…" meanwhile, and a failure keeps the
// typed text in the open editor.
TEST(DiffNoteAreaTest, AnOwnCommentIsEditedInTheOwnTextEditor)
{
    DiffNoteContent content;
    content.anchor = QStringLiteral("a.c#RIGHT#7");
    content.groups = {
        {QStringLiteral("T1"), thread("T1"), {reviewComment(1, "bob", "theirs"), reviewComment(2, "ann", "mine")}}};
    // Despite its name this is a comment id, not a line number: it picks ann's comment with id 2,
    // and the editor's key is "line:2" for the same reason.
    content.editingLine = 2;
    DiffNoteArea area(settings(), content);
    QList<std::pair<qint64, QString>> asked;
    bool answer = false;
    // The parameters are taken by value so that they outlive the suspension. The captured locals
    // are only referred to, so the test has to wait for the save to end before it returns.
    area.setLineSaver([&](GHReviewComment comment, QString text) -> QCoro::Task<bool> {
        asked.append({comment.id, text});
        // Suspends the coroutine before it answers. Without a pause the save would be over inside
        // save(), and the "saving…" label checked right after it could not be seen.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        co_return answer;
    });
    EXPECT_EQ(area.editorAt(QStringLiteral("line:2")), nullptr);
    OwnTextEditor* editor = area.ownEditorAt(QStringLiteral("line:2"));
    ASSERT_NE(editor, nullptr);
    // The editor takes the place of ann's row, leaving only bob's; once editingLine is cleared at
    // the end, both rows are back.
    EXPECT_EQ(area.findChildren<CommentRow*>().size(), 1);
    EXPECT_EQ(editor->textBox()->toPlainText(), QStringLiteral("mine"));

    editor->textBox()->setPlainText(QStringLiteral(" mine, better \n"));
    editor->save();
    EXPECT_EQ(editor->saveButton()->text(), QStringLiteral("saving…"));
    // Spins the event loop until the timer has resumed the coroutine. The answer is false, so this
    // is the failure path: the saver got the trimmed text, while the box keeps the spaces and
    // newline as typed and the button can be used again.
    QTRY_VERIFY(!editor->saving());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), std::make_pair(qint64(2), QStringLiteral("mine, better")));
    EXPECT_EQ(editor->textBox()->toPlainText(), QStringLiteral(" mine, better \n"));
    EXPECT_EQ(editor->saveButton()->text(), QStringLiteral("save"));

    // A redraw while editing keeps the editor and its text; cancel is the view's.
    area.setContent([&] {
        DiffNoteContent again = content;
        again.openResolved.insert(QStringLiteral("other"));
        return again;
    }());
    EXPECT_EQ(area.ownEditorAt(QStringLiteral("line:2")), editor);
    QSignalSpy cancelled(&area, &DiffNoteArea::lineEditCancelled);
    // Cancelling only reports the wish. The editor goes away when the owner clears editingLine and
    // sets the content again, as the lines below do.
    editor->cancel();
    EXPECT_EQ(cancelled.count(), 1);

    content.editingLine.reset();
    area.setContent(content);
    EXPECT_EQ(area.ownEditorAt(QStringLiteral("line:2")), nullptr);
    EXPECT_EQ(area.findChildren<CommentRow*>().size(), 2);
}

// Has no expectations: it draws the parts together for a look at the saved pictures. T3 is
// resolved and not in openResolved, so it appears folded under the open T1.
TEST(DiffNoteGallery, ThreadPendingCommentAndComposer)
{
    GHReviewComment suggestion = reviewComment(3, "ann", "Shorter:\n\n```suggestion\nint c = 0;\n```");
    GHReviewComment ranged =
        reviewComment(1, "bob", "This **leaks** when `init` fails. See [the notes](https://example.com).", 7);
    ranged.startLine = 6;
    DiffNoteContent content = contentAt(7, 6);
    ReviewThread outdated = thread("T2");
    ReviewThread resolved = thread("T3", true);
    resolved.resolvedBy = QStringLiteral("cat");
    content.groups = {
        {QStringLiteral("T1"), thread("T1"),
            {ranged, reviewComment(2, "copilot-pull-request-reviewer[bot]", "Agreed."), suggestion}},
        {QStringLiteral("T3"), resolved,
            {reviewComment(4, "dan", "Typo in the name"), reviewComment(5, "ann", "fixed")}},
    };
    content.pending = {{.path = QStringLiteral("a.c"),
        .line = 7,
        .side = QStringLiteral("RIGHT"),
        .body = QStringLiteral("Should this be `const`?"),
        .startLine = 6}};
    DiffNoteArea area(settings(), content);
    area.composer()->setDraft(QStringLiteral("Maybe return early here."));
    area.resize(760, area.heightForWidth(760));
    area.show();
    QApplication::processEvents();
    // The first height was worked out before the area was shown. Once events have run it is asked
    // for again, so the picture is not cut off or padded by an outdated height.
    area.resize(760, area.heightForWidth(760));
    saveSnapshot(area, QStringLiteral("diff"), QStringLiteral("notes_thread_pending_composer"));

    DiffNoteArea empty(settings(), contentAt(7));
    empty.resize(760, empty.heightForWidth(760));
    empty.show();
    saveSnapshot(empty, QStringLiteral("diff"), QStringLiteral("notes_composer_empty"));
}

TEST(DiffNoteAreaTest, ContentAtAnAnchorReadsTheModelAndTheState)
{
    QList<DiffLine> lines{row("file", 0, 0, "a.c")};
    lines << fileRows();
    GHReviewComment comment = reviewComment(9, "bob", "Why?", 7);
    PendingComment pending{
        .path = QStringLiteral("a.c"), .line = 7, .side = QStringLiteral("RIGHT"), .body = QStringLiteral("mine")};
    // The "file" row in front starts the block that index 0 refers to below. No threads are passed
    // in, so comment 9 forms a group of its own with the id c9, which the replying state has to
    // use as well.
    const DiffViewModel model = DiffViewModel::build({lines, {comment}, {}, {pending}});
    DiffViewState state;
    state.composing = DiffCompose{QStringLiteral("a.c"), QStringLiteral("RIGHT"), 7, std::nullopt};
    state.replying = QStringLiteral("c9");

    const DiffNoteContent at7 = DiffNoteContent::at(model, state, 0, QStringLiteral("a.c#RIGHT#7"));
    ASSERT_EQ(at7.groups.size(), 1);
    EXPECT_EQ(at7.groups[0].id, QStringLiteral("c9"));
    EXPECT_EQ(at7.pending, QList<PendingComment>({pending}));
    EXPECT_EQ(at7.composing, state.composing);
    EXPECT_TRUE(at7.canWidenUp);
    EXPECT_EQ(at7.replying, state.replying);
    EXPECT_EQ(at7.rows, model.blocks[0].rows);

    const DiffNoteContent at8 = DiffNoteContent::at(model, state, 0, QStringLiteral("a.c#RIGHT#8"));
    EXPECT_TRUE(at8.isEmpty());
    // The old side's line 7 is another row.
    EXPECT_FALSE(DiffNoteContent::at(model, state, 0, QStringLiteral("a.c#LEFT#7")).composing);

    state.composing = DiffCompose{QStringLiteral("a.c"), QStringLiteral("RIGHT"), 20, std::nullopt};
    EXPECT_FALSE(DiffNoteContent::at(model, state, 0, QStringLiteral("a.c#RIGHT#20")).canWidenUp);
}
