#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

class QWidget;

// The delayed hover tip of a painted part of a widget (a row's badge, a
// gutter's button) or of the whole widget. When the pointer has rested over
// the part for 0.45 s with no click or key press meanwhile (nor in the half
// second before the check), the tip of the widget's window shows the part's
// text beside it; moving to another part starts the wait again, and leaving
// takes the widget's own tip away. The wait runs on the window's model
// clock. Owned by the widget. GUI thread only.
class TipRegion : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 delayMs = 450;

    // `surface`: the widget the parts are painted on (a scroll area's viewport).
    explicit TipRegion(QWidget* surface);

    // The pointer is over `part` (in the surface's coordinates), whose tip is
    // `text`; the same part and text again keep the wait running. An empty
    // text is a part without a tip.
    void hover(const QRectF& part, const QString& text, const std::optional<QString>& shortcut = std::nullopt);
    // The pointer left the parts, or they moved: ends the wait and hides the
    // tip this region showed.
    void leave();

private:
    QWidget* m_surface;
    QRectF m_part;
    QString m_text;
    std::optional<QString> m_shortcut;
    std::optional<QRectF> m_shown; // the anchor of the tip this region set
    quint64 m_turn = 0; // bumps on every change, so a stale wait ends
};
