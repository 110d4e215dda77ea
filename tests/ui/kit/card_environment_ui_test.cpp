// Whether a screen draws its own cards follows the part of it that shows: a
// split kept hidden behind an idle view draws none, and its ancestors hear
// when it shows or hides.

#include "ui/kit/card_environment.h"

#include <QApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace card_environment_ui_test {

// Counts the changes told to the widget it watches.
class Told : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == CardEnvironment::ownsCardsChangedEvent();
        return false;
    }
};

TEST(CardEnvironment, OnlyAShownPartThatDrawsItsCardsCounts)
{
    QWidget holder;
    auto* screen = new QWidget;
    (new QVBoxLayout(&holder))->addWidget(screen);
    auto* stack = new QStackedWidget;
    (new QVBoxLayout(screen))->addWidget(stack);
    auto* split = new QWidget;
    CardEnvironment::markOwnsCards(split);
    auto* idle = new QWidget;
    stack->addWidget(split);
    stack->addWidget(idle);
    Told told;
    holder.installEventFilter(&told);
    holder.show();
    QApplication::processEvents();
    EXPECT_TRUE(CardEnvironment::ownsCards(screen));

    stack->setCurrentWidget(idle);
    EXPECT_FALSE(CardEnvironment::ownsCards(screen)) << "the split is hidden behind the idle view";
    QApplication::processEvents();
    const int afterIdle = told.count;
    EXPECT_GT(afterIdle, 0);

    stack->setCurrentWidget(split);
    EXPECT_TRUE(CardEnvironment::ownsCards(screen));
    QApplication::processEvents();
    EXPECT_GT(told.count, afterIdle);

    // A screen that is itself marked owns its cards however it shows.
    CardEnvironment::markOwnsCards(idle);
    EXPECT_TRUE(CardEnvironment::ownsCards(idle));
}

} // namespace card_environment_ui_test
} // namespace
