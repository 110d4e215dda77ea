#pragma once

#include "ui/diff/diff_frame.h"
#include "ui/diff/diff_layout.h"
#include "ui/kit/list_rows.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class DiffView;

// A reader's row of a diff: an item of the layout, one comment under its line
// (of a thread group, or pending), or a file header's viewed box.
struct DiffReaderRow {
    int item = -1;
    int group = -1;
    int comment = -1;
    int pending = -1;
    bool viewedBox = false;
    // Which item it is: a fold can put other items at the same indices.
    DiffLayoutItem::Kind kind = DiffLayoutItem::Kind::line;
    int block = -1;
    int row = -1;

    bool isItem() const { return group < 0 && pending < 0 && !viewedBox; }
    bool isComment() const { return group >= 0 || pending >= 0; }
    friend bool operator==(const DiffReaderRow&, const DiffReaderRow&) = default;
};

// The rows of a diff view as a screen reader was last told of them: the
// layout's items, each line followed by the review comments and pending
// comments under it, named by author and body, and each file header offering
// one by its viewed box. Read through the view's own face; GUI thread.
class DiffReaderRows {
public:
    // A line's actions: a comment on it, and on the lines up to it.
    static const QString commentAction;
    static const QString rangeAction;

    // Reads the rows of the view's layout anew; true when they are others than before.
    bool update(const DiffView& view);
    const QList<DiffReaderRow>& rows() const { return m_rows; }
    // The row, when it is told and its item is still laid out (a reader
    // asking during a layout finds none of the moved).
    const DiffReaderRow* at(qsizetype row, const DiffLayout& layout) const;
    // The row of the item `item`, when it has one.
    std::optional<qsizetype> rowOfItem(int item) const;

    QString text(const DiffView& view, qsizetype row) const;
    QRect rect(const DiffView& view, const DiffFrame& frame, qsizetype row) const;
    RowAccess::Role role(const DiffView& view, qsizetype row) const;
    std::optional<bool> checked(const DiffView& view, qsizetype row) const;
    QStringList actions(const DiffView& view, qsizetype row) const;
    // What a press on the item does: the actions of a line that takes comments
    // and of a file header (its fold, then its viewed box).
    static QStringList itemActions(const DiffView& view, int item);

private:
    QList<DiffReaderRow> m_rows;
};
