#pragma once

#include "records/pending_comment.h"

#include <QWidget>

class DiffNoteArea;

// One of the user's pending comments under a diff row, framed like a thread
// with a bright bar: a note by "you" whose age reads the wording's badge, with
// "Edit" and "Remove"; while edited, an editor holding its body. What the user
// does goes out through the owning area's signals. GUI thread only.
class PendingCommentRow : public QWidget {
    Q_OBJECT
public:
    PendingCommentRow(DiffNoteArea& area, const PendingComment& comment, QWidget* parent = nullptr);

    const PendingComment& comment() const { return m_comment; }
    bool editing() const { return m_editing; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PendingComment m_comment;
    bool m_editing = false;
};
