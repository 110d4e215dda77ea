#pragma once

#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

// A sheet over the whole of its host: a black backdrop at 45 % that takes
// every click, and one panel in front of it on the cards' shadow (radius 10,
// 30 soft, 12 down, black at 50 %). A centred panel enters with a fade and a
// scale from 97 % (0.16 s, ease-out); a panel placed at a distance below the
// host's top, centred across, slides down from the top edge as it fades in.
// It leaves the same way backwards, after which the sheet deletes itself and
// the panel. While it moves, a picture of the panel is drawn in its place.
// A click on the backdrop runs the backdrop action, when there is one. On
// leaving, the keys go back to the control that had them when it came.
// GUI thread only.
class CentredSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int durationMs = 160;
    static constexpr double startScale = 0.97;
    static constexpr double backdropOpacity = 0.45;

    // Takes `panel` as its child, covers `host` and starts entering; with
    // `top`, the panel's distance below the host's top edge.
    CentredSheet(QWidget* panel, QWidget* host, std::optional<int> top = std::nullopt);

    void setBackdropAction(std::function<void()> action) { m_backdropAction = std::move(action); }

    QWidget* panel() const { return m_panel; }
    // Leaves, then deletes itself.
    void dismiss();
    bool isLeaving() const { return m_leaving; }
    // Jumps to the end of the running transition (tests and snapshots).
    void settle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanel();
    void progressed(double progress);
    void finished();

    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_opener;
    std::optional<int> m_top;
    std::function<void()> m_backdropAction;
    QVariantAnimation m_animation;
    QPixmap m_picture;
    double m_progress = 0;
    bool m_leaving = false;
};
