#pragma once

#include "pulls/page/page_reviewer.h"
#include "ui/page/page_lead.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class Overlays;
class TriageLoads;
class WrapBox;

// The captioned groups under the head of a pull request's or issue's page:
// the reviewers of a pull request with the mark of each one's review, the
// labels with their colours, the assignees and the milestone, wrapped into
// lines (30 points apart, 14 between lines). Where the user may triage
// (push rights and an open item) each group is a button that opens its picker
// card beside it, and an add control offers the kinds still empty: one
// button ("+ milestone") or, for several, the "+ add" dropdown. It shows
// what `loads` holds and builds itself again when that changes; hidden when
// it would show nothing. Confirming a card saves through `loads`, which
// reloads after a success.
//
// GUI thread only; `loads` and `overlays` outlive the row.
class TriageRow : public QWidget {
    Q_OBJECT
public:
    TriageRow(TriageLoads& loads, Overlays& overlays, QWidget* parent = nullptr);

    // The row's loads, for tests that wait for its fields.
    const TriageLoads& loads() const { return m_loads; }

    // The pull request's reviewers (none for an issue or before it loads),
    // and whether the user may change them: then the reviewers group and the
    // add entry "reviewers" ask the host for its card (editReviewersRequested),
    // which it anchors at "triage-reviewers".
    void setReviewers(const std::optional<QList<PageReviewer>>& people, bool canEdit);

    // The host's facts shown ahead of the groups; none: only the groups.
    void setLead(const std::optional<PageLead>& lead);

    // The kinds the add control offers now, in order ("reviewers", "labels",
    // "assignees", "milestone"); none: no control.
    QStringList addEntries() const;

    // Open the picker card of one kind at its group or at the add control.
    void editLabels();
    void editAssignees();
    void editMilestone();

    // What the user sees, for tests: a group by its word (none when not
    // shown), whether it is a button, the add control, and each group's
    // chips as texts ("bo ✕", a label's name, a login, the milestone).
    QWidget* group(const QString& word) const;
    QWidget* addControl() const { return m_add; }
    QStringList chipTexts(const QString& word) const;
    // The mark and its colour for a reviewer's state.
    static QString mark(PageReviewer::State state);
    static QColor markColour(PageReviewer::State state);

    QSize sizeHint() const override;

Q_SIGNALS:
    void editReviewersRequested();
    // The row was built anew or needs another height at its width: the host
    // places it again.
    void shapeChanged();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    QWidget* reviewersGroup();
    QWidget* labelsGroup();
    QWidget* assigneesGroup();
    QWidget* milestoneGroup();
    // The group as it shows: a button with a tip and an anchor when editable,
    // else the bare caption over its content.
    QWidget* groupOf(const QString& word, QWidget* content, bool editable);
    QWidget* makeAddControl(const QStringList& entries);
    void runEdit(const QString& word);
    bool hasContent() const;
    void showIfPlaced();

    TriageLoads& m_loads;
    Overlays& m_overlays;
    std::optional<PageLead> m_lead;
    std::optional<QList<PageReviewer>> m_people;
    bool m_canEditReviewers = false;
    WrapBox* m_box = nullptr;
    QWidget* m_add = nullptr;
    int m_laidOutHeight = -1;
};
