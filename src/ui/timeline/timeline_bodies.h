#pragma once

#include "ui/timeline/timeline_entry.h"

#include <QHash>
#include <QObject>
#include <QSet>

class MarkdownView;
class SuggestedChangeView;
class QWidget;

// The timeline's Markdown bodies and suggested changes: children of its
// viewport only while their entry is near the view, measured once per width
// and text while they are not. A body whose "show more" was pressed stays
// open while it scrolls away and back. GUI thread only.
class TimelineBodies : public QObject {
    Q_OBJECT
public:
    explicit TimelineBodies(QWidget* viewport);

    double bodyHeight(const QString& key, const QString& text, bool chat, double width);
    double suggestionHeight(const QString& key, const QString& body, double width);
    // The text size changed: every height is measured anew.
    void forgetHeights() { m_measured.clear(); }

    // Makes or keeps the view of `body` and puts it at `frame` (viewport coordinates).
    void placeBody(const TimelineBody& body, const QRect& frame);
    void placeSuggestion(const TimelineBody& spot, const QRect& frame);
    // Deletes the views not placed since the last call.
    void dropUnplaced();
    // Keeps open the bodies whose "show more" was pressed; true when one newly opened.
    bool keepExpanded();

    qsizetype live() const { return m_bodies.size(); }

Q_SIGNALS:
    void linkActivated(const QString& address);

private:
    struct Measured {
        QString text;
        bool chat = true;
        bool expanded = false;
        double width = -1;
        double height = 0;
    };
    QWidget* m_viewport;
    QHash<QString, Measured> m_measured;
    QHash<QString, MarkdownView*> m_bodies;
    QHash<QString, SuggestedChangeView*> m_suggestions;
    QSet<QString> m_expanded; // bodies whose "show more" the user pressed
    QSet<QString> m_wanted;
    QSet<QString> m_wantedSuggestions;
};
