#pragma once

#include "github/diff_line.h"
#include "github/gh_review.h"
#include "pulls/writes/suggestion.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

// Who wrote a review comment, as the diff's notes show it. The row is the
// user's own only when the login equals the signed-in login; a login that
// merely reads "you" is shown as itself.
struct CommentAuthor {
    QString login; // "ghost" for a comment without a user
    QString name;
    bool mine = false;

    friend bool operator==(const CommentAuthor&, const CommentAuthor&) = default;
};
CommentAuthor commentAuthor(const GHReviewComment& comment, const QString& me);
// The name for a login that is not the user's: the hosted reviewer's accounts
// read "Copilot", and a trailing "[bot]" is dropped.
QString commentDisplayName(const QString& login);

// The range label of the first comment of a thread: "lines F–L" from its
// first line (or its original first line) to its line (or original line, or
// F); none without a first line or for a later comment.
std::optional<QString> commentRangeLabel(const GHReviewComment& comment, int position);

// The body of a note: the label, then the body as Markdown, or, for a body
// holding a suggested change, its note and the suggested-change view against
// the current lines, with its commit button (registered under `anchor`) when
// `apply` is given.
struct CommentBodyInputs {
    std::optional<QString> label;
    QString body;
    std::optional<QStringList> current;
    std::function<void()> apply;
    QString anchor;
};
QWidget* makeCommentBody(const CommentBodyInputs& inputs, QWidget* parent);

// One chat-style note: the name column (80 points at the default text size),
// the content, then the trailing controls and the age; padded and laid on a
// faint rounded wash. GUI thread only.
class CommentRow : public QWidget {
    Q_OBJECT
public:
    struct Frame {
        CommentAuthor author;
        QString when;
    };

    CommentRow(const Frame& frame, QWidget* content, QWidget* trailing, QWidget* parent = nullptr);

    const Frame& frame() const { return m_frame; }
    // The name column's width at the current text size.
    static double nameColumnWidth();
    // The name's colour: off-white for the user, else one of five picked by the login.
    static QColor nameColour(const CommentAuthor& author);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Frame m_frame;
};

// The trailing controls of a note: the given view, then, with a remove
// action, the "trash" button with the tip "Remove".
QWidget* makeTrailingControls(QWidget* view, std::function<void()> remove, QWidget* parent);

class DiffNoteArea;
struct CommentGroup;

// The row of review comment `comment` at `position` in `group` under a diff
// row: the note with its range label, body or suggested change and, for the
// user's own comment, the edit and delete menu; while the user edits it, the
// editor holding its body instead.
QWidget* makeReviewCommentRow(
    DiffNoteArea& area, const GHReviewComment& comment, int position, const CommentGroup& group, QWidget* parent);
