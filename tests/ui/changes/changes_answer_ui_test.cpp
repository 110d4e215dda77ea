// The card of the latest question or command over the ask box: which item it
// shows, and a question while it works, once stopped and once dismissed.

#include "changes_window_fixture.h"

#include "agents/agent.h"
#include "changes/review/changes_ask.h"
#include "process/shell_run.h"
#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "ui/changes/changes_answer.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/styled_button.h"
#include "ui/timeline/shell_block.h"

#include <QLabel>
#include <QVariantAnimation>

namespace {
namespace changes_answer_ui_test {

TEST(ChangesAnswerWords, AShortFileListNamesThreeAndCountsTheRest)
{
    // Folders are dropped from the names: src/a.txt reads a.txt.
    EXPECT_EQ(ChangesAnswer::fileList({QStringLiteral("src/a.txt")}), QStringLiteral("a.txt"));
    EXPECT_EQ(ChangesAnswer::fileList({QStringLiteral("a"), QStringLiteral("d/b"), QStringLiteral("c")}),
        QStringLiteral("a, b, c"));
    // Three files are still named in full, as above. With five, two are named and the others
    // counted: 5 - 2 = 3 more.
    EXPECT_EQ(ChangesAnswer::fileList({QStringLiteral("a"), QStringLiteral("d/b"), QStringLiteral("c"),
                  QStringLiteral("d"), QStringLiteral("e")}),
        QStringLiteral("a, b and 3 more"));
}

TEST(ChangesAnswerWords, TheCardShowsTheLaterItemAndFinishedCommandsOnlyWhenShown)
{
    // The items are placed on one time line: early at 0 seconds, run at 5, late and tied both at
    // 10. The expectations below follow from these offsets.
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const Agent claude = *Agent::find(QStringLiteral("claude"));
    ChangesAsk early(QStringLiteral("first"), claude, t0);
    ChangesAsk late(QStringLiteral("second"), claude, t0.addSecs(10));
    ShellRun run(QStringLiteral("ls"), QStringLiteral("/tmp"), t0.addSecs(5));
    ShellRun tied(QStringLiteral("ls"), QStringLiteral("/tmp"), t0.addSecs(10));
    using Item = ChangesAnswer::Item;

    // With commands hidden a finished command never shows; one that runs does.
    EXPECT_EQ(ChangesAnswer::current({&early}, {&run}, false, {}), (Item{nullptr, &run}));
    // The last argument holds the ids of dismissed items. Dismissing hides even a command that is
    // still running.
    EXPECT_EQ(ChangesAnswer::current({}, {&run}, false, {run.id()}), Item{});
    // From here both commands are finished, so they count only where the third argument, commands
    // shown, is true.
    run.finish(0);
    tied.finish(0);

    EXPECT_EQ(ChangesAnswer::current({}, {}, true, {}), Item{});
    EXPECT_EQ(ChangesAnswer::current({&early}, {&run}, false, {}), (Item{&early, nullptr}));
    EXPECT_EQ(ChangesAnswer::current({&early}, {&run}, true, {}), (Item{nullptr, &run}));
    // The question from second 10 beats the command from second 5. In the next line both started
    // at second 10, and the command wins the tie.
    EXPECT_EQ(ChangesAnswer::current({&early, &late}, {&run}, true, {}), (Item{&late, nullptr}));
    EXPECT_EQ(ChangesAnswer::current({&late}, {&tied}, true, {}), (Item{nullptr, &tied}));
    EXPECT_EQ(ChangesAnswer::current({}, {&run}, false, {}), Item{});
    // A dismissed last question leaves no earlier one in its place.
    EXPECT_EQ(ChangesAnswer::current({&early, &late}, {}, true, {late.id()}), Item{});
    // Only a dismissed item itself is passed over: with the question gone, the finished command
    // may still take the card.
    EXPECT_EQ(ChangesAnswer::current({&late}, {&run}, true, {late.id()}), (Item{nullptr, &run}));
}

class ChangesAnswerTest : public ChangesWindowFixture {
protected:
    // Puts a ready-made question on the screen instead of going through screen->ask. It starts at
    // the manual clock's present time, so its seconds count from this call. Events are processed
    // before returning so that the card has already reacted.
    ChangesAsk* askNow(const QString& question)
    {
        auto* ask = new ChangesAsk(question, *Agent::find(QStringLiteral("claude")), clock.now());
        screen->appendAsk(ask);
        QApplication::processEvents();
        return ask;
    }
    // A missing label gives an empty string, so a comparison fails with a message instead of
    // crashing. The card must have been made first.
    QString label(const char* name) const
    {
        const auto* found = card->findChild<KitLabel*>(QString::fromLatin1(name));
        return found ? found->givenText() : QString();
    }
    // Null means that the card has no such button now, which the tests check for. Pass the result
    // to click() only where the button must exist, since click() reads its geometry.
    PlainButton* button(const char* name) const { return card->findChild<PlainButton*>(QString::fromLatin1(name)); }
    // Plays the card's fade to its end instead of waiting for it.
    void settleFade()
    {
        // Setting an animation to its full duration ends it as if the time had passed, so whatever
        // waits for its end runs too.
        for (auto* spring : card->findChildren<QVariantAnimation*>(QStringLiteral("answerSpring")))
            spring->setCurrentTime(spring->duration());
        QApplication::processEvents();
    }

    // Made by each test. place() puts it in the window's layout, which makes the window its parent
    // and owner, so no test deletes it.
    ChangesAnswer* card = nullptr;
    QStringList steps;
};

TEST_F(ChangesAnswerTest, AWorkingQuestionCountsItsSecondsStopsAndIsDismissed)
{
    card = new ChangesAnswer(*screen, model->overlays(), [this](const QString& step) { steps.append(step); });
    place(card);
    // place() has shown the window, but with nothing asked the card keeps itself hidden.
    EXPECT_FALSE(card->isVisible());

    ChangesAsk* first = askNow(QStringLiteral("Why <b>this</b>?"));
    ASSERT_TRUE(card->isVisible());
    // The question is plain text, never markup.
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("answerQuestion"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(label("answerSeconds"), QStringLiteral("0s"));
    // Only whole seconds count: 999 ms still reads 0s, and 2001 ms more make 3000 ms, which reads
    // 3s.
    clock.advance(999);
    EXPECT_EQ(label("answerSeconds"), QStringLiteral("0s"));
    clock.advance(2001);
    EXPECT_EQ(label("answerSeconds"), QStringLiteral("3s"));

    // Stopping has no state of its own: the question ends as failed, and the failure text gives
    // the reason.
    click(button("answerStop"));
    EXPECT_EQ(first->state(), ChangesAsk::State::failed);
    EXPECT_EQ(label("answerFailure"), QStringLiteral("Stopped."));
    // No file was changed by this question, so there is nothing to undo. StoppedEditTest covers
    // the other case.
    EXPECT_EQ(button("answerUndo"), nullptr);

    click(button("answerDismiss"));
    // Dismissing starts a fade, so the card stays visible until the animation ends. The effect
    // must be taken off by then, or the next question would appear under it.
    EXPECT_TRUE(card->isVisible());
    settleFade();
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(card->graphicsEffect(), nullptr);
    // The dismissal holds for the first question alone; a new one brings the card back.
    askNow(QStringLiteral("And now?"));
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->shown().ask, screen->asks().last());
}

// A fake claude on the login shell's PATH that edits the clone and then
// waits to be stopped.
class StoppedEditTest : public ChangesAnswerTest {
protected:
    StoppedEditTest()
    {
        // The order of the script matters: the marker file is written after the edit, so whoever
        // sees the marker knows that app.txt has already changed. The endless loop keeps the
        // program from finishing by itself before the test stops it.
        fakes.add(FakeProgram{.name = QStringLiteral("claude"),
            .script = "printf 'half\\n' > src/app.txt\nprintf x > \"$FAKE_DIR/edited\"\nwhile :; do sleep 0.05; done"});
    }
    QByteArray appText() const
    {
        QFile file(clonePath + QStringLiteral("/src/app.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FakePrograms fakes;
    // Built from fakes, so it has to be declared after it; members are made in order of
    // declaration.
    FakeLoginShell shell{fakes};
};

TEST_F(StoppedEditTest, AStoppedQuestionThatEditedFilesOffersItsUndo)
{
    card = new ChangesAnswer(*screen, model->overlays(), [](const QString&) {});
    place(card);
    const QByteArray before = appText();
    ChangesAsk* asked = screen->ask(
        QStringLiteral("Edit slowly"), std::nullopt, *Agent::find(QStringLiteral("claude")), model->overlays());
    ASSERT_TRUE(asked);
    // Stopping before the marker exists could end the program before its edit, and there would be
    // no undo to offer.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(fakes.path() + QStringLiteral("/edited")); }, 30000));

    click(button("answerStop"));
    // The stop doesn't give the changed files at once. The labels and the undo button are checked
    // only when the list is filled and the working copy is idle again.
    ASSERT_TRUE(waitUntil([&] { return !asked->changed().isEmpty() && !copy->busy(); }, 30000));
    EXPECT_EQ(label("answerFailure"), QStringLiteral("Stopped."));
    EXPECT_EQ(label("answerChanged"), QStringLiteral("changed app.txt"));
    PlainButton* undo = button("answerUndo");
    ASSERT_NE(undo, nullptr) << "the edit would stay with no way back";
    click(undo);
    ASSERT_TRUE(waitUntil([&] { return asked->undone(); }, 30000));
    // The undo is judged by the bytes on disk, not just by what the card says. Its button then
    // goes, so it can't run twice, while the card can still be dismissed.
    EXPECT_EQ(appText(), before);
    EXPECT_EQ(label("answerChanged"), QStringLiteral("put back app.txt"));
    EXPECT_EQ(button("answerUndo"), nullptr);
    EXPECT_NE(button("answerDismiss"), nullptr);
}

TEST_F(ChangesAnswerTest, ACommandTypedWithCommandsHiddenShowsWhileItRunsAndCanBeStopped)
{
    card = new ChangesAnswer(*screen, model->overlays(), [](const QString&) {});
    place(card);
    // The command should run in /bin/sh whatever shell the person uses. The old value returns
    // right after the call, so the shell has to be chosen within runCommand.
    const QByteArray shell = qgetenv("SHELL");
    qputenv("SHELL", "/bin/sh");
    screen->runCommand(QStringLiteral("sleep 30"));
    qputenv("SHELL", shell);
    ASSERT_EQ(screen->shells().size(), 1);
    ShellRun* run = screen->shells().first();
    QApplication::processEvents();

    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->shown().run, run);
    StyledButton* stop = nullptr;
    // The stop button is found by its text, as it is looked up among all the styled buttons of the
    // block.
    for (auto* button : card->findChild<ShellBlock*>()->findChildren<StyledButton*>()) {
        if (button->text() == QStringLiteral("stop"))
            stop = button;
    }
    ASSERT_TRUE(stop && stop->isVisible());
    click(stop);
    // An exit alone could also mean that the sleep ran out; stopped() tells that the click ended
    // it.
    ASSERT_TRUE(waitUntil([&] { return run->exit().has_value(); }, 30000));
    EXPECT_TRUE(run->stopped());
    // Finished, it is again one of the commands that stay hidden.
    EXPECT_TRUE(waitUntil([&] { return !card->isVisible(); }));
}
}
}
