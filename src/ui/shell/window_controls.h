#pragma once

#include <QWidget>

// The window's own three buttons, drawn where the system title bar would put
// them: close, minimise, and full screen (maximise instead while Alt is
// held). Each acts on the window that holds it, whichever window is active,
// and names itself in a hover tip. 70 × 22 points; the root view lays it 16
// points from the left, centred in the top 42 points. GUI thread only.
class WindowControls : public QWidget {
    Q_OBJECT
public:
    enum class Kind { close, minimize, zoom };

    explicit WindowControls(QWidget* parent = nullptr);

    // What a button does to `window`; `alt` says whether Alt is held.
    static void perform(Kind kind, QWidget* window, bool alt);
};
