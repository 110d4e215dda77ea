/*
 * Opens the card that starts a workflow in a real window and drives its inputs form with clicks
 * and keys. The fixture's open() builds a WorkflowForm, shares it between the card's callbacks and
 * the form widget, and keeps it for the test, so values can be followed both ways: from a control
 * into the form, and from the form back to the control. Confirming the card stores what would be
 * dispatched in `sent`, and nothing is started. Other tests measure how the form's height follows
 * its content and the text size, and whether its labels reach the screen.
 */
#include "support/overlay_fixture.h"

#include "model/confirm_request.h"
#include "support/ui_snapshot.h"
#include "ui/kit/confirm_layer.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/text_size.h"
#include "ui/workflows/workflow_inputs_form.h"
#include "workflows/workflow_form.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>

namespace {
// Its own names, apart from the files compiled with it.
namespace workflow_inputs_form_ui_test {

// The start card as the Actions tab opens it, with its inputs form as content.
class DispatchCardTest : public OverlayFixture {
protected:
    // May be called more than once in a test: each call replaces form and view, so pointers taken
    // from the earlier view must not be used afterwards. It returns void because ASSERT_NE can
    // only be used in a function that does.
    void open(QList<WorkflowInput> inputs)
    {
        form = std::make_shared<WorkflowForm>(std::move(inputs));
        auto card = std::make_shared<ConfirmRequest>();
        card->title = QStringLiteral("Run Release?");
        card->subject = QStringLiteral("release.yml");
        card->message = QStringLiteral("Starts the workflow on main with these inputs.");
        card->confirm = QStringLiteral("run");
        // The card makes its content through this callback, so the widget does not exist yet here.
        // Each callback holds its own share of the form, not the member, and so keeps to this
        // card's form even after a later open().
        card->content = [shared = form] { return new WorkflowInputsForm(shared); };
        card->enabled = [shared = form] { return shared->requiredFilled(); };
        card->action = [this, shared = form] { sent = shared->dispatchInputs(); };
        state.setConfirm(card);
        showWindow();
        // The widget can only be looked up once the card has been set and shown, as the card's
        // content callback creates it.
        view = layer->confirmLayer()->card()->findChild<WorkflowInputsForm*>();
        ASSERT_NE(view, nullptr);
    }

    // The click gives the field the keyboard first. Text already there is kept: typing two blanks
    // and then 1.2 leaves both blanks in front of 1.2.
    void typeInto(const QString& name, const QString& text)
    {
        QLineEdit* field = view->field(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        click(field);
        QTest::keyClicks(field, text);
        QApplication::processEvents();
    }

    // Compares the whole text of each button and gives null when no option matches, so callers
    // assert on the result before they use it.
    StyledButton* segment(const QString& name, const QString& option) const
    {
        for (StyledButton* button : view->segments(name)) {
            if (button->text() == option)
                return button;
        }
        return nullptr;
    }

    bool confirmEnabled() const { return layer->confirmLayer()->confirmButton()->isEnabled(); }

    // What the window shows once the card's fade has played: its backing
    // store, as the screen gets it, not a fresh rendering of the card.
    QImage shownAtRest()
    {
        // The fade is found by its object name, so renaming it in the layer breaks this lookup.
        // Grabbing before it has stopped would catch the card half transparent and upset the grey
        // levels nameShows() relies on.
        auto* fade = layer->findChild<QVariantAnimation*>(QStringLiteral("confirmFade"));
        EXPECT_TRUE(waitUntil([&] { return fade->state() == QAbstractAnimation::Stopped; }));
        QApplication::processEvents();
        return window.screen()->grabWindow(window.winId()).toImage();
    }

    // Whether an input's name is drawn: its letters stand out from the card
    // under them, where a box the content left unpainted is one flat fill.
    bool nameShows(const QImage& shown, const QString& name) const
    {
        const QWidget* label = view->block(name)->findChild<QWidget*>(QStringLiteral("inputName"));
        // The label's place is turned into window coordinates to match the grabbed picture, then
        // cut to the picture so that no pixel outside it is read. A label wholly outside leaves an
        // empty area, which counts as not shown.
        const QRect area = QRect(label->mapTo(&window, QPoint()), label->size()).intersected(shown.rect());
        // The extremes start the wrong way round so that the first pixel sets both.
        int darkest = 255, lightest = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                darkest = std::min(darkest, qGray(shown.pixel(x, y)));
                lightest = std::max(lightest, qGray(shown.pixel(x, y)));
            }
        }
        // Both a dark ground and a clear spread are needed. A flat fill of grey 30 has a spread of
        // 0 and fails; letters of grey 200 on it give 170 and pass; a flat white box fails on the
        // first bound already.
        return !area.isEmpty() && darkest < 64 && lightest - darkest > 96;
    }

    std::shared_ptr<WorkflowForm> form;
    WorkflowInputsForm* view = nullptr;
    // Stays empty until the card's action runs, which tells a card that was never confirmed from
    // one confirmed with no inputs to send.
    std::optional<QMap<QString, QString>> sent;
};

// Covers the cases the tests lean on: a required text, an optional one whose description repeats
// its name, a choice without a default, and a switch whose default is written with a capital T.
const QList<WorkflowInput> releaseInputs{
    {.name = "version", .description = "The tag to cut", .required = true},
    {.name = "note", .description = "note"},
    {.name = "level", .type = "choice", .options = {"info", "warning", "error"}},
    {.name = "dry-run", .description = "Build without publishing", .type = "boolean", .defaultValue = "True"},
};

TEST_F(DispatchCardTest, ConfirmWaitsForRequiredInputsAndSendsWhatWasChosen)
{
    open(releaseInputs);
    EXPECT_FALSE(confirmEnabled()) << "the version is required and blank";
    EXPECT_TRUE(waitUntil([&] { return view->field("version")->hasFocus(); })) << "the first field takes the keyboard";

    typeInto("version", "  ");
    EXPECT_FALSE(confirmEnabled()) << "blanks are no value";
    // Return is the card's confirm key, so this shows that a disabled confirm also stops the
    // keyboard and not just the button.
    press(Qt::Key_Return);
    EXPECT_FALSE(sent.has_value());
    EXPECT_NE(state.confirm(), nullptr) << "the card stays open";
    typeInto("version", "1.2");
    EXPECT_TRUE(confirmEnabled());

    ASSERT_NE(segment("level", "warning"), nullptr);
    EXPECT_TRUE(segment("level", "info")->look().fill != QColor(Qt::transparent)) << "the first option starts chosen";
    click(segment("level", "warning"));
    EXPECT_EQ(form->value("level"), "warning");
    // The label colour is what marks the chosen segment here, so the click is checked both in the
    // form's value and in the look of the button.
    EXPECT_EQ(segment("level", "warning")->look().label, Palette::bright);

    QAbstractButton* dry = view->toggle("dry-run");
    ASSERT_NE(dry, nullptr);
    EXPECT_FALSE(dry->isChecked()) << "a default of True is not \"true\"";
    click(dry);
    EXPECT_TRUE(dry->isChecked());
    EXPECT_EQ(form->value("dry-run"), "true");

    press(Qt::Key_Return);
    ASSERT_TRUE(sent.has_value());
    // The blanks typed earlier are sent along with the version: they don't count as a value by
    // themselves, but they aren't trimmed from one either.
    EXPECT_EQ(*sent, (QMap<QString, QString>{{"version", "  1.2"}, {"level", "warning"}, {"dry-run", "true"}}))
        << "the empty optional note is left out; the rest goes as typed";
}

// Opens the card three times in one window, because a later opening could leave the content
// unpainted even when the first one is right.
TEST_F(DispatchCardTest, TheInputsPaintOnTheWindowEachTimeTheCardOpens)
{
    for (const int time : {1, 2, 3}) {
        open(releaseInputs);
        const QImage shown = shownAtRest();
        for (const QString& name : {QStringLiteral("version"), QStringLiteral("level"), QStringLiteral("dry-run")})
            EXPECT_TRUE(nameShows(shown, name)) << name.toStdString() << " on opening " << time;
        press(Qt::Key_Escape);
        // The card has to be gone before the next round, or the next opening would not start from
        // a closed card. ASSERT ends the test here for that reason.
        ASSERT_EQ(state.confirm(), nullptr);
    }
}

TEST_F(DispatchCardTest, EachTypeGetsItsControl)
{
    // One input for each rule about which control is made: the type decides first, then for a
    // choice the number and length of its options, and for a description whether it says more than
    // the name.
    open({
        {.name = "flag", .type = "boolean"},
        {.name = "bare-choice", .type = "choice", .defaultValue = "fallback"},
        {.name = "count", .type = "number", .defaultValue = "3"},
        {.name = "four", .type = "choice", .options = {"a", "b", "c", "d"}},
        {.name = "long", .type = "choice", .defaultValue = "other", .options = {"short", "elevenchars"}},
        {.name = "same", .description = "same"},
        {.name = "described", .description = "Shown under the control"},
    });

    EXPECT_NE(view->toggle("flag"), nullptr);
    EXPECT_EQ(view->field("flag"), nullptr) << "a switch stands in the header instead";
    ASSERT_NE(view->field("bare-choice"), nullptr) << "a choice without options is typed";
    EXPECT_EQ(view->field("bare-choice")->placeholderText(), "fallback");
    // The default is both the placeholder and the starting text, so clearing the field still shows
    // what the default was.
    EXPECT_EQ(view->field("bare-choice")->text(), "fallback");
    EXPECT_EQ(view->field("count")->text(), "3");

    const QList<StyledButton*> four = view->segments("four");
    ASSERT_EQ(four.size(), 4);
    // The same x with a growing y means a column. Four options are too many for a row even though
    // each is a single letter, while three such letters stand side by side in the next test.
    EXPECT_EQ(four.at(0)->x(), four.at(3)->x()) << "four options stand in a column";
    EXPECT_LT(four.at(0)->y(), four.at(3)->y());
    const QList<StyledButton*> long_ = view->segments("long");
    ASSERT_EQ(long_.size(), 2);
    EXPECT_EQ(long_.at(0)->x(), long_.at(1)->x()) << "an eleven-character option makes a column";
    for (StyledButton* button : long_)
        EXPECT_EQ(button->look().fill, QColor(Qt::transparent)) << "a default outside the options chooses none";

    // Looks for the description widget inside one input's block and gives null when none was made,
    // so a missing description is told apart from an empty one.
    const auto description = [this](const QString& name) {
        return view->block(name)->findChild<QWidget*>(QStringLiteral("inputDescription"));
    };
    EXPECT_EQ(description("same"), nullptr) << "a description that repeats the name";
    EXPECT_EQ(description("flag"), nullptr);
    EXPECT_NE(description("described"), nullptr);

    // Values written elsewhere reach the controls.
    form->setValue("flag", "true");
    form->setValue("count", "12");
    form->setValue("four", "c");
    EXPECT_TRUE(view->toggle("flag")->isChecked());
    EXPECT_EQ(view->field("count")->text(), "12");
    // Index 2 is the option c, the value just written to the form.
    EXPECT_EQ(view->segments("four").at(2)->look().label, Palette::bright);
}

TEST_F(DispatchCardTest, ThreeShortOptionsStandInARow)
{
    open({{.name = "level", .type = "choice", .options = {"a", "b", "c"}}});
    const QList<StyledButton*> row = view->segments("level");
    ASSERT_EQ(row.size(), 3);
    // The same y for the first and last button with a growing x means a row, the counterpart to
    // the column of four.
    EXPECT_EQ(row.at(0)->y(), row.at(2)->y());
    EXPECT_LT(row.at(0)->x(), row.at(1)->x());
    EXPECT_LT(row.at(1)->x(), row.at(2)->x());
}

TEST_F(DispatchCardTest, ShortContentSetsTheHeightAndTallContentScrolls)
{
    open({{.name = "tag"}});
    EXPECT_GT(view->measuredHeight(), 28);
    EXPECT_LT(view->measuredHeight(), WorkflowInputsForm::maxHeight);
    EXPECT_EQ(view->height(), view->measuredHeight()) << "as high as its one input";
    // A scroll range of 0 means that everything fits and nothing is hidden below the edge.
    EXPECT_EQ(view->scrollArea()->verticalScrollBar()->maximum(), 0);

    QList<WorkflowInput> many;
    for (int index = 0; index < 12; ++index)
        many.append({.name = QStringLiteral("input-%1").arg(index), .description = "What this one is for"});
    // A second opening in the same test: view now points to the new form, so the measurements
    // below belong to the twelve inputs.
    open(many);
    EXPECT_GT(view->measuredHeight(), WorkflowInputsForm::maxHeight);
    EXPECT_EQ(view->height(), WorkflowInputsForm::maxHeight);
    EXPECT_GT(view->scrollArea()->verticalScrollBar()->maximum(), 0) << "the rest scrolls inside";
}

TEST_F(DispatchCardTest, LargerTextGrowsTheForm)
{
    open({{.name = "tag", .description = "The image tag to publish under"}, {.name = "dry", .type = "boolean"}});
    // The text size is shared by the whole process, so the index is kept here and put back at the
    // end; otherwise later tests would measure at another size.
    const int was = TextSize::shared().index();
    TextSize::shared().setIndex(0);
    // The new size reaches the layout through the event loop, so events are run before measuring,
    // here and after the second change.
    QApplication::processEvents();
    const int small = view->measuredHeight();
    TextSize::shared().setIndex(3);
    QApplication::processEvents();
    EXPECT_GT(view->measuredHeight(), small);
    EXPECT_EQ(view->height(), view->measuredHeight()) << "the card gives it the new height";
    TextSize::shared().setIndex(was);
}

TEST_F(DispatchCardTest, Snapshot)
{
    // Sized before the card opens, so that the card is laid out for the window in the picture.
    window.resize(560, 600);
    // The added choice has options longer than ten characters, so the picture shows a column of
    // options as well as the row that level gets.
    open(releaseInputs
        + QList<WorkflowInput>{
            {.name = "environment",
                .required = true,
                .type = "choice",
                .options = {"staging", "production-eu", "production-us"}},
        });
    typeInto("version", "v2.4.0");
    saveSnapshot(window, QStringLiteral("actions"), QStringLiteral("dispatch"));
}

}
}
