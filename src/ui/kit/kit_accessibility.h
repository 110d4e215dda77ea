#pragma once

// Makes screen readers see the kit's painted views as what they show: painted
// lists as lists of rows, chromeless buttons and dropdown anchors as single
// named controls, word strips as page tabs, decorations not at all. Installs
// it once; every such view calls it when made, so it holds in a static build
// without a registration of its own. GUI thread only.
void installKitAccessibility();

class QObject;
class QWidget;

// Tells a screen reader that `view`, a painted view that takes its own clicks,
// is a button, named by its accessible name. Call it before the view shows.
void tellAsButton(QWidget* view);

// Tells a screen reader that `view`, a painted view of words, is static text,
// named by its accessible name. Call it before the view shows.
void tellAsText(QWidget* view);
// Likewise a heading: the title of what follows it.
void tellAsHeading(QWidget* view);
// Likewise an alert: a message a reader speaks as it shows, unasked.
void tellAsAlert(QWidget* view);

// Drops the interface a reader may have been given for `object` before it was
// marked as something the kit shows (a row, a list, a card), so the next
// question makes the kit's.
void forgetAccessibleInterface(QObject* object);
