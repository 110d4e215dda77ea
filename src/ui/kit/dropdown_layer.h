#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class Overlays;
struct DropState;

// Draws the window's open dropdown over the whole window: the panel (a list of
// rows, or the state's own content) on the floating card, next to its anchor
// on the side with more room. Its invisible backdrop takes every click outside
// the panel and closes the dropdown without passing the click on. GUI thread.
class DropdownLayer : public QWidget {
    Q_OBJECT
public:
    DropdownLayer(Overlays& state, QWidget* parent);

    // Shows the state (none hides the layer); the same state keeps its panel.
    void showState(std::shared_ptr<const DropState> drop);

    // The panel shown, a DropPanel or the state's content; none while closed.
    QWidget* panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    Overlays& m_state;
    std::shared_ptr<const DropState> m_shown;
    QPointer<QWidget> m_panel;
};
