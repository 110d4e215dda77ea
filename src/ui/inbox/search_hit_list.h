#pragma once

#include "inbox/search_hit.h"
#include "inbox/search_palette.h"

#include <QAbstractScrollArea>
#include <QDateTime>

class Inbox;

// The list of the search palette, painted: the column titles, the section
// lines, one row per hit (a saved search in its own layout), the line of the
// remote search and the empty state. The pointer selects the row under it, a
// click chooses its hit, and a right click on a saved search opens its menu.
// Thousands of hits cost no widgets. GUI thread only; the palette and the
// inbox outlive it.
class SearchHitList : public QAbstractScrollArea {
    Q_OBJECT
public:
    SearchHitList(SearchPalette& palette, Inbox& inbox, QWidget* parent = nullptr);

    // Takes the hits to show with the time their ages are told at.
    void setHits(QList<SearchHit> hits, const QDateTime& now);
    // Scrolls the least distance that shows the hit at `index`.
    void scrollToHit(int index);

    // For tests: the frame of the hit's row in viewport coordinates, and the
    // texts of the section lines, the remote line and the empty state.
    std::optional<QRectF> rowFrame(int index) const;
    QStringList shownTexts() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Line {
        enum class Kind { columns, section, hit, remote, empty };
        Kind kind = Kind::hit;
        double top = 0;
        double height = 0;
        int hit = -1;
        QString text;
        QString second; // the empty state's second line
    };
    void layoutLines();
    std::optional<int> hitAt(QPointF point) const;
    void paintHit(QPainter& painter, const QRectF& frame, const SearchHit& hit, bool selected) const;

    SearchPalette& m_palette;
    Inbox& m_inbox;
    QList<SearchHit> m_hits;
    QDateTime m_now;
    QList<Line> m_lines;
    double m_contentHeight = 0;
    std::optional<int> m_pressed;
};

// A repository name of at most 11 characters as it is; a longer one as its
// first 6, "…" and its last 4 (user-perceived characters).
QString shortSearchRepo(const QString& name);
