#pragma once

class QScrollBar;

// Gives a scroll bar on a dark card the kit's thin look: a 6-point
// track of its own, a faint rounded handle, no arrows. GUI thread.
void useThinScrollBar(QScrollBar* bar);
