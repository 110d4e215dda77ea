#pragma once

#include <QColor>
#include <QDateTime>
#include <QRect>
#include <QString>

class MissionFace;
class QPainter;
struct RowPaintContext;

// One mission's row in the missions screen's painted list: 46 points high,
// the status mark in a 14-point column, then the title and the time on the
// first line, the repository, agent and status with the line counts on the
// second. Drawn selected while `on`. Laid out and painted from the mission,
// the list's mode and the paint context alone, so the list repaints it on its
// own tick when the time moves on. GUI thread only.
class MissionRowView {
public:
    static constexpr int height = 46;

    // What the row shows and where, in the row's coordinates.
    struct Parts {
        QString glyph;
        QColor glyphColour;
        QRect glyphRect;
        QString title; // as drawn, "…" where it is cut
        QRect titleRect;
        QString time;
        QRect timeRect;
        QString meta; // whole, as given
        QString shownMeta;
        QRect metaRect;
        QString added; // "+12", empty while no counts show
        QRect addedRect;
        QString removed; // "−0"
        QRect removedRect;
    };

    // The row's texts whole, as a screen reader says them: the title, the
    // time, the repository, agent and status, and the line counts.
    static QString spokenText(const MissionFace& mission, bool sectioned, const QDateTime& now);
    static Parts layout(const MissionFace& mission, bool sectioned, int width, const QDateTime& now);
    static void paint(
        QPainter& painter, const MissionFace& mission, bool sectioned, bool on, const RowPaintContext& context);
};
