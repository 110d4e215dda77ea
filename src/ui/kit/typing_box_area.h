#pragma once

#include <QPoint>

class Overlays;
class QWidget;

// Ends text editing when the user clicks elsewhere: while a text field has
// the keyboard, a left click outside every text field and every typing box
// takes the focus away after the click was delivered, so the caret goes and
// the window's single-letter keys work again. A typing box (a reply box with
// its send and attach buttons, a composer) marks its whole area, so clicks on
// its buttons leave editing alone. GUI thread.
namespace TypingBoxArea {

// Marks `box` as a typing box for as long as it is shown.
void mark(QWidget* box);
// Whether a shown typing box of `window` covers `point` (window coordinates).
bool containsPoint(const QWidget* window, const QPoint& point);

}

// Whether `widget` takes typed text: an editable line edit, text edit or spin box.
bool isTextEditor(const QWidget* widget);

// A left click at `point` (window coordinates) of `window`. Does nothing
// unless a text editor of the window has the focus, no sheet, dropdown or
// card is open, and the click is outside every text editor and typing box;
// then, once the click has been handled, clears the focus if that editor
// still has it. Never consumes the click.
void endTypingOnOutsideClick(QWidget* window, const QPoint& point, const Overlays& overlays);
