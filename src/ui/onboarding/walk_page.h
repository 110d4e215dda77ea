#pragma once

#include <QWidget>

struct WalkSlide;

// One page of the walkthrough, centred: the counter ("2 / 4"), the slide's
// title, its body (wrapped, never cut) and its picture. GUI thread only.
class WalkPage : public QWidget {
    Q_OBJECT
public:
    WalkPage(const WalkSlide& slide, const QString& counter, QWidget* parent = nullptr);
};
