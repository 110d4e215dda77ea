#pragma once

class QWidget;

// What the main view tells the screens below one of its widgets, as an
// environment: `tight` (the missions side panel takes room in a narrow window:
// narrower lists, smaller insets) and `rightmost` (the screen's cards are the
// window's rightmost, so headers keep a small trailing inset). Views below
// read the nearest holder's values (both off without one) and hear of a change
// through changedEvent(). A screen that draws its own cards says so with
// markOwnsCards, so the main view draws no card around it while that part
// shows; its ancestors are sent ownsCardsChangedEvent() (posted) whenever it
// shows or hides. GUI thread.
namespace CardEnvironment {
// Sets the values for everything below `holder` and tells every view below.
void set(QWidget* holder, bool tight, bool rightmost);
bool tight(const QWidget* view);
bool rightmost(const QWidget* view);
// The event type views below a holder receive when its values change.
int changedEvent();

void markOwnsCards(QWidget* screen);
// Whether `screen` or a view inside it that `screen` shows draws its own cards.
bool ownsCards(const QWidget* screen);
int ownsCardsChangedEvent();
}
