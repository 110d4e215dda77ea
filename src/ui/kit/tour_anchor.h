#pragma once

#include <QHash>
#include <QObject>
#include <QRectF>
#include <QString>

class QWidget;

// How views of the main window tell the guided tour where they are: a view
// tagged with an anchor id publishes its bounds as laid out, no margin added,
// moving and resizing with it. GUI thread only.

// Tags `view` with the anchor id `id` (one id per view).
void tourAnchor(QWidget* view, const QString& id);

// The anchors of one window: each id of a shown tagged view inside `root`
// with the view's bounds in `root`'s coordinates. Where two views carry the
// same id the first in the tree wins, an enclosing view before the views
// inside it.
class TourAnchors final : public QObject {
    Q_OBJECT
public:
    static QHash<QString, QRectF> collect(const QWidget* root);

    // The notifier of `window`, made on first use and owned by the window.
    static TourAnchors* of(QWidget* window);

Q_SIGNALS:
    // A tagged view of the window moved, resized, showed, hid or went away;
    // once per turn of the event loop.
    void changed();

private:
    explicit TourAnchors(QWidget* window);
    void note();

    bool m_pending = false;
    friend class TourAnchorWatch;
};
