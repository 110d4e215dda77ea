#pragma once

// Makes screen readers see the kit's painted views as what they show: painted
// lists as lists of rows, chromeless buttons and dropdown anchors as single
// named controls, word strips as page tabs, decorations not at all. Installs
// it once; every such view calls it when made, so it holds in a static build
// without a registration of its own. GUI thread only.
void installKitAccessibility();

class QWidget;

// Tells a screen reader that `view`, a painted view that takes its own clicks,
// is a button, named by its accessible name. Call it before the view shows.
void tellAsButton(QWidget* view);
