#pragma once

#include "pulls/page/page_reviewer.h"

#include <QList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

// The reviewers of a pull request under its conversation's head: the caption
// "REVIEWERS" over one chip per person (an avatar, or nothing for a team,
// then the name and a mark: "•" requested, "✓" approved, "✕" changes, "·"
// commented). Where the user may change them the whole group is a button
// ("Change the reviewers"), and with nobody listed a "+ reviewers" button
// takes its place; both open the reviewer card, which shows beside them.
// Hidden for an issue, before the pull request loads, and with nobody
// listed for a user who may not change them. GUI thread only.
class TriageReviewers : public QWidget {
    Q_OBJECT
public:
    explicit TriageReviewers(QWidget* parent = nullptr);

    void setReviewers(const std::optional<QList<PageReviewer>>& people, bool canEdit);

    // For tests: the control that opens the card (none when not editable),
    // and the chips' names and marks as shown.
    QWidget* editControl() const { return m_edit; }
    QStringList chipTexts() const;

    // The mark and its colour for a state.
    static QString mark(PageReviewer::State state);
    static QColor markColour(PageReviewer::State state);

Q_SIGNALS:
    void editRequested();

private:
    QVBoxLayout* m_column;
    QWidget* m_shown = nullptr;
    QWidget* m_edit = nullptr;
    QList<PageReviewer> m_people;
    bool m_canEdit = false;
    bool m_built = false;
};
