#pragma once

#include "pulls/diff/comment_group.h"

#include <QWidget>

class DiffNoteArea;
struct DiffNoteContent;
struct DiffNoteSettings;

// What one thread group offers, from the embedder's actions and the view state.
struct ThreadControls {
    bool folded = false; // resolved and not opened
    bool showReply = false; // a reply may be started here
    bool showToggle = false; // "resolve" or "unresolve" is offered
    bool replying = false; // this group's reply editor is open

    static ThreadControls of(
        const CommentGroup& group, const DiffNoteSettings& settings, const DiffNoteContent& content);
    // The footer shows: a reply button, a resolve toggle, or a resolved status.
    bool hasFooter(const CommentGroup& group) const;

    friend bool operator==(const ThreadControls&, const ThreadControls&) = default;
};

// One thread group under a diff row: a bar along its leading edge (amber
// while the thread needs attention, dark grey once resolved or outdated) and
// either the one-line summary of a folded resolved thread or the open thread:
// its comments, the reply editor and the footer. What the user does goes out
// through the owning area's signals. GUI thread only.
class ReviewThreadView : public QWidget {
    Q_OBJECT
public:
    ReviewThreadView(DiffNoteArea& area, const CommentGroup& group, QWidget* parent = nullptr);

    const CommentGroup& group() const { return m_group; }
    const ThreadControls& controls() const { return m_controls; }

    // The folded summary's text pieces, in order (for tests and the eye).
    static QStringList summaryTexts(const CommentGroup& group);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeSummary();
    QWidget* makeFooter();

    DiffNoteArea& m_area;
    CommentGroup m_group;
    ThreadControls m_controls;
};
