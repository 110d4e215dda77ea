#pragma once

#include "ui/kit/painted_list.h"
#include "workingcopy/git_status.h"

#include <QPointer>

#include <memory>

class ChangesScreenState;
class ChangesSplit;
class QVariantAnimation;
class WorkingCopy;

// The Changes screen's file list, painted: the staged section and the section
// of changes not staged, each under a header that counts its rows and stages
// or unstages them all, one row per change (check box, kind letter, name and
// folder), and a line when nothing changed. A click picks the row, its check
// box toggles it, a right click opens its menu; the shown change is marked
// and springs into view when the selection moves. It redraws from the copy's
// signals and the split's selection; everything it does is a verb of the
// split. No widget per row. GUI thread; the split and the copy outlive it.
class ChangeListView final : public PaintedList {
    Q_OBJECT
public:
    // One line of the list.
    struct Entry {
        enum class Kind { header, row, empty };
        Kind kind = Kind::row;
        GitChange change; // a row's
        bool staged = false; // a header's section
        QString title; // a header's, as given ("staged  2"; drawn upper-cased)
        QString button; // a header's button
    };

    ChangeListView(ChangesSplit& split, ChangesScreenState& screen, QWidget* parent = nullptr);
    ~ChangeListView() override;

    const QList<Entry>& entries() const { return m_entries; }
    // The frame of the header button of a section, in viewport coordinates;
    // empty while the section is not shown.
    QRectF sectionButtonFrame(bool staged) const;

    // The entries for a status: headers, rows and the empty line.
    static QList<Entry> entriesFor(const GitStatus& status, bool loaded);

private:
    class Rows;

    void rebuild();
    void showSelection(bool scroll);

    ChangesSplit& m_split;
    WorkingCopy& m_copy;
    QList<Entry> m_entries;
    std::unique_ptr<Rows> m_rows;
    QPointer<QVariantAnimation> m_scroll;
};
