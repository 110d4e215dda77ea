#pragma once

#include "ui/changes/hunk_layout.h"
#include "ui/changes/hunk_target.h"
#include "ui/kit/list_rows.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

// What a screen reader is told of a diff pane's column: each painted row
// (no card's closing space, no leaving note), and after a hunk header its
// buttons by index, after a change header its one button as 0. Read anew
// with each layout that changes the rows. A plain value.
class HunkReaderRows {
public:
    struct Row {
        int item = -1;
        int button = -1;
    };

    void read(const HunkLayout& layout);
    qsizetype size() const { return m_rows.size(); }

    QString text(const HunkLayout& layout, qsizetype row) const;
    // In the viewport's coordinates.
    QRectF rect(const HunkLayout& layout, qsizetype row, double scroll, double width) const;
    RowAccess::Role role(const HunkLayout& layout, qsizetype row) const;
    // The row of a target's button; a note's buttons are its row's actions.
    std::optional<qsizetype> rowOf(const HunkLayout& layout, const HunkTarget& target) const;
    // A note's buttons, by name, and the target of the one named `action`.
    QStringList actions(const HunkLayout& layout, qsizetype row, double width) const;
    std::optional<HunkTarget> action(
        const HunkLayout& layout, qsizetype row, const QString& action, double width) const;

private:
    QList<Row> m_rows;
};
