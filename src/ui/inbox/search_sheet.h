#pragma once

#include "inbox/saved_search.h"
#include "inbox/search_hit.h"

#include <QWidget>

class Inbox;
class ModelClock;
class Overlays;
class QLineEdit;
class SearchHitList;
class SearchPalette;

// The search palette as drawn: a command line ("~ $ gh search" and the text
// field), the filters the query sets as chips, the list of hits and a footer
// of key hints. ↑ and ↓ move through the hits, Return chooses one, Ctrl+S
// saves the query, Esc closes a menu or else the palette. It resets the
// palette's state when made, so a palette opened again starts empty; while it
// shows the inbox's searchSelectedSaved follows the selected hit.
//
// The main view makes it while Overlays::showSearch is on and deletes it when
// that goes off. The state objects outlive it. GUI thread only.
class SearchSheet : public QWidget {
    Q_OBJECT
public:
    SearchSheet(SearchPalette& palette, Inbox& inbox, Overlays& overlays, ModelClock& clock, QWidget* parent = nullptr);
    ~SearchSheet() override;

    QLineEdit* input() const { return m_input; }
    SearchHitList* list() const { return m_list; }
    // The hits shown now, the chips of the filter line and the footer's hint.
    const QList<SearchHit>& hits() const { return m_hits; }
    QStringList chips() const { return m_chips; }
    QString hintText() const;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void followSelection();

    SearchPalette& m_palette;
    Inbox& m_inbox;
    Overlays& m_overlays;
    ModelClock& m_clock;
    QLineEdit* m_input;
    QWidget* m_chipLine;
    SearchHitList* m_list;
    QList<SearchHit> m_hits;
    QStringList m_chips;
};

// The footer's hint: removing the selected saved search, the query's
// grammar for an empty query, "a saved search" when it is saved already
// (letter case and surrounding blanks aside), else saving it.
QString searchHintText(const QList<SearchHit>& hits, int sel, const QString& query, const QList<SavedSearch>& saved);
