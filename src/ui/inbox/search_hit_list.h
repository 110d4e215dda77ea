#pragma once

#include "inbox/search_hit.h"
#include "ui/kit/painted_list.h"

#include <QDateTime>

#include <memory>

class Inbox;
class SearchPalette;

// The list of the search palette, painted: the column titles, the section
// lines, one row per hit (a saved search in its own layout), the line of the
// remote search and the empty state, on the kit's painted list. The pointer
// selects the row under it, a click chooses its hit, and a right click on a
// saved search opens its menu; the palette's own keys move the selection.
// Thousands of hits cost no widgets. GUI thread only; the palette and the
// inbox outlive it.
class SearchHitList : public PaintedList {
    Q_OBJECT
public:
    SearchHitList(SearchPalette& palette, Inbox& inbox, QWidget* parent = nullptr);
    ~SearchHitList() override;

    // Takes the hits to show with the time their ages are told at.
    void setHits(QList<SearchHit> hits, const QDateTime& now);
    // Scrolls the least distance that shows the hit at `index`.
    void scrollToHit(int index);

    // For tests: the frame of the hit's row in viewport coordinates, and the
    // texts of the section lines, the remote line and the empty state.
    std::optional<QRectF> rowFrame(int index) const;
    QStringList shownTexts() const;

    QSize sizeHint() const override;

private:
    struct Line {
        enum class Kind { columns, section, hit, remote, empty };
        Kind kind = Kind::hit;
        double height = 0;
        int hit = -1;
        QString text;
        QString second; // the empty state's second line
    };
    class Rows;

    void layoutLines();
    void followSelection();

    SearchPalette& m_palette;
    QList<SearchHit> m_hits;
    QList<Line> m_lines;
    QList<qsizetype> m_rowOfHit;
    std::unique_ptr<Rows> m_rows;
};

// A repository name of at most 11 characters as it is; a longer one as its
// first 6, "…" and its last 4 (user-perceived characters).
QString shortSearchRepo(const QString& name);
