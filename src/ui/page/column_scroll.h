#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QScrollArea;
class QVariantAnimation;
class TimelineView;

// The page's one scroll: to a place of its column, animated or at once, and
// to a jump, which stays pinned while what lays itself out after it (the
// timeline's height, the diff, the foot) changes the column, until the
// column scrolls elsewhere. GUI thread only.
class ColumnScroll : public QObject {
    Q_OBJECT
public:
    // What a jump names, in the scroll area's content: the conversation
    // ("page-top"), the timeline's messages and the diff ("page-diff"; none
    // for an issue).
    struct Anchors {
        QWidget* conversation;
        TimelineView* timeline;
        QWidget* diff = nullptr;
    };

    ColumnScroll(QScrollArea& scroll, Anchors anchors, QObject* parent = nullptr);

    // Brings content y `top` of the column to the top, animated or at once.
    void scrollTo(int top, bool animated);
    // Scrolls to the anchor and keeps it there; none lets go of the last.
    void pin(std::optional<QString> anchor);

private:
    // Scrolls to the pinned jump again.
    void keep();

    QScrollArea& m_scroll;
    Anchors m_anchors;
    QVariantAnimation* m_animation;
    std::optional<QString> m_pinned; // until the column scrolls elsewhere
    int m_pinnedValue = 0; // where the pinned jump put the column
};
