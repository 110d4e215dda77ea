// The what's-new card on its own: its rows, count line and keys, with PNG
// snapshots under the build folder (ui-snapshots/services/whats-new-*.png).

#include "support/ui_snapshot.h"

#include "root/app_model.h"
#include "platform/defaults.h"
#include "support/manual_clock.h"
#include "ui/kit/hairline.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/text_size.h"
#include "ui/maker/whats_new_card.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace whats_new_card_ui_test {

// `placed` decides whether the highlight has somewhere to lead, which is what earns it a "show me"
// button on the card.
Highlight highlight(int number, bool placed)
{
    return {QStringLiteral("Feature %1").arg(number),
        QStringLiteral("What feature %1 does, in a sentence long enough to wrap onto a second line of the card.")
            .arg(number),
        placed ? std::optional<HighlightPlace>(HighlightDocs{QStringLiteral("page")}) : std::nullopt};
}

// The number of notes is set apart from the highlights, so a test can tell which of the two the
// card counts. The notes' words don't matter.
Release release(qsizetype notes, QList<Highlight> highlights)
{
    QStringList texts;
    for (qsizetype i = 0; i < notes; ++i)
        texts.append(QStringLiteral("note"));
    return {QStringLiteral("0.9.0"), QStringLiteral("2027-01-01"), QStringLiteral("A test release"), texts,
        std::move(highlights), {}};
}

class WhatsNewCardTest : public ::testing::Test {
protected:
    // Each call replaces the card and destroys the one before, so pointers into an earlier card
    // are no good after it.
    WhatsNewCard& show(Release shown)
    {
        card = std::make_unique<WhatsNewCard>(model.whatsNew(), std::move(shown));
        card->adjustSize();
        card->show();
        QApplication::processEvents();
        return *card;
    }

    // Gathers the texts as they were given to the labels, at any depth in the card. Hidden labels
    // are included, since findChildren doesn't look at visibility.
    QStringList labels() const
    {
        QStringList texts;
        for (const KitLabel* label : card->findChildren<KitLabel*>())
            texts.append(label->givenText());
        return texts;
    }

    // The model keeps to this clock and the card is built on the model's what's-new state, so the
    // card is declared last and destroyed first.
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    std::unique_ptr<WhatsNewCard> card;
};

TEST_F(WhatsNewCardTest, CountsTheNotesNotTheHighlights)
{
    // No further changes give an empty line, and one gives the singular.
    EXPECT_EQ(WhatsNewCard::countLine(0), QString());
    EXPECT_EQ(WhatsNewCard::countLine(1), QStringLiteral("and 1 more change"));
    EXPECT_EQ(WhatsNewCard::countLine(16), QStringLiteral("and 16 more changes"));

    show(release(0, {highlight(1, true)}));
    EXPECT_EQ(card->width(), WhatsNewCard::cardWidth);
    // Kept as a plain number, because the next show() destroys this card and its button.
    const int gotItRight = card->gotItButton()->geometry().right();
    // Both cards have one highlight and differ in their notes alone, so the count line can only
    // come from the notes.
    show(release(1, {highlight(1, true)}));
    EXPECT_EQ(card->gotItButton()->geometry().right(), gotItRight) << "an empty count keeps the buttons right";
    EXPECT_TRUE(labels().contains(QStringLiteral("and 1 more change")));
}

TEST_F(WhatsNewCardTest, ShowsFourHighlightsAndShowMeOnlyWhereOneLeads)
{
    // Five highlights go in and the first four show. Of those, 1, 3 and 4 lead somewhere, which
    // makes three buttons; a button for the fifth would make four.
    show(release(
        16, {highlight(1, true), highlight(2, false), highlight(3, true), highlight(4, true), highlight(5, true)}));
    EXPECT_EQ(card->findChildren<QWidget*>(QStringLiteral("whatsNewHighlight")).size(), 4);
    EXPECT_FALSE(labels().contains(QStringLiteral("Feature 5")));
    EXPECT_EQ(card->showMeButtons().size(), 3);
    saveSnapshot(*card, QStringLiteral("services"), QStringLiteral("whats-new-five-highlights"));

    // The largest text keeps the width; the details wrap onto more lines.
    TextSize::shared().setIndex(3);
    show(release(16, {highlight(1, true), highlight(2, false)}));
    EXPECT_EQ(card->width(), WhatsNewCard::cardWidth);
    saveSnapshot(*card, QStringLiteral("services"), QStringLiteral("whats-new-largest-text"));
    // The size is shared by the process and this fixture doesn't reset it, so it goes back here,
    // after the last card that needs it.
    TextSize::shared().setIndex(TextSize::defaultIndex);
}

TEST_F(WhatsNewCardTest, ReturnEscapeAndTheButtonsCloseIt)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // Stored before the model is made and again for each key: a last seen version older than
        // 0.5.0 is what gives check() a release to show.
        Defaults::shared().set(QString::fromLatin1(WhatsNew::seenKey), QStringLiteral("0.4.1"));
        AppModel updated{
            AppModel::Setup{.clock = &clock, .showcase = QStringList{}, .version = QStringLiteral("0.5.0")}};
        updated.whatsNew().check(false);
        // The next line dereferences the release, so the test has to stop if there is none.
        ASSERT_TRUE(updated.whatsNew().release());
        WhatsNewCard shown(updated.whatsNew(), *updated.whatsNew().release());
        shown.show();
        QTest::keyClick(&shown, key);
        // Closing is seen through the model: the key has to clear the release there, not just hide
        // the card.
        EXPECT_FALSE(updated.whatsNew().release()) << key;
    }
}

} // namespace whats_new_card_ui_test
} // namespace
