#pragma once

#include <QDateTime>
#include <QLabel>

// The animated braille character of busy states. Every spinner on screen shows
// the same frame at the same moment: frame ⌊s ÷ 0.08⌋ mod 10, with s the
// seconds since 2001-01-01 00:00 UTC. It ticks every 0.08 s on the window's
// model clock while shown; font and colour come from its container.
// GUI thread only.
class Spinner : public QLabel {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);

    static QString frame(const QDateTime& at);
};

// A spinner in the fixed-pitch font at `size`, drawn in `colour`.
Spinner* tintedSpinner(double size, const QColor& colour, QWidget* parent = nullptr);
