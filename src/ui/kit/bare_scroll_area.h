#pragma once

class QScrollArea;
class QWidget;

// A vertical scroll area that draws nothing of its own: no frame, no
// background behind its content, no scroll bars (the wheel and the keys
// still scroll), its content as wide as the view. GUI thread.
QScrollArea* bareScrollArea(QWidget* parent = nullptr);
