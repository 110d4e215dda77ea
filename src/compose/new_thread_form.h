#pragma once

#include "compose/gh_pull_compare.h"
#include "compose/new_thread.h"
#include "github/gh_branch.h"
#include "github/gh_label.h"
#include "github/gh_repo.h"

#include <QObject>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <optional>

class Compose;
class Overlays;
class Session;

// What the new-thread panel holds while it is open: the texts and choices
// the user makes, the repository's labels (issues) or branches with the
// comparison of head and base (pull requests), and the title and body the
// comparison filled in last. A fresh form is made for each panel.
//
// A suggested title or body follows each new comparison only while the user
// has not edited it. Each comparison is asked for the head and base of its
// pick; only the latest one's answer (or failure) is applied, and
// `comparing` lasts until that one ends.
//
// GUI thread only; `changed` is emitted once for every change.
class NewThreadForm : public QObject {
    Q_OBJECT
public:
    NewThreadForm(
        Compose& compose, Session& session, Overlays& overlays, NewThread kind, GHRepo repo, QObject* parent = nullptr);

    const NewThread& kind() const { return m_kind; }
    const GHRepo& repo() const { return m_repo; }

    QString title() const { return m_title; }
    void setTitle(const QString& value);
    QString bodyText() const { return m_body; }
    void setBodyText(const QString& value);
    const QList<GHLabelInfo>& labels() const { return m_labels; }
    bool isPicked(const QString& label) const { return m_picked.contains(label); }
    void togglePicked(const QString& label);
    QString labelFilter() const { return m_labelFilter; }
    void setLabelFilter(const QString& value);
    // Every label while the filter is blank, else those whose name holds it
    // (ignoring case) and the picked ones, in the repository's order.
    QList<GHLabelInfo> shownLabels() const;
    bool assignMe() const { return m_assignMe; }
    void setAssignMe(bool value);
    // "me" is offered only with a signed-in login; without one no assignee
    // is sent, whatever was chosen.
    bool offersMe() const;
    bool draft() const { return m_draft; }
    void setDraft(bool value);

    const QList<GHBranch>& branches() const { return m_branches; }
    const std::optional<QString>& head() const { return m_head; }
    QString base() const { return m_base; }
    // A pick in either picker, then the comparison of the new pair.
    QCoro::Task<> pickHead(QString name);
    QCoro::Task<> pickBase(QString name);
    const std::optional<GHPullCompare>& compare() const { return m_compare; }
    bool comparing() const { return m_comparing; }
    const std::optional<QString>& compareError() const { return m_compareError; }

    // The title is not blank, nothing is busy, and an issue, or a pull
    // request whose head has commits the base lacks.
    bool canSubmit() const;
    // The labels (issues) or the branches and their comparison.
    QCoro::Task<> load();
    // Offers a title and body from the compared commits of `head`: each goes
    // into its field only while the field still holds the last offer.
    void applySuggestion(const QList<GHPullCompare::C>& commits, const QString& head);
    // Creates the issue or pull request; true when GitHub made it.
    QCoro::Task<bool> submit();

    // For the panel's foot and tests.
    QString submitTitle() const;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> loadBranches();
    QCoro::Task<> runCompare();
    void setComparing(bool value);

    Compose& m_compose;
    Session& m_session;
    Overlays& m_overlays;
    const NewThread m_kind;
    const GHRepo m_repo;
    QString m_title;
    QString m_body;
    QList<GHLabelInfo> m_labels;
    QSet<QString> m_picked;
    QString m_labelFilter;
    bool m_assignMe = false;
    QList<GHBranch> m_branches;
    std::optional<QString> m_head;
    QString m_base;
    bool m_draft = false;
    std::optional<GHPullCompare> m_compare;
    bool m_comparing = false;
    std::optional<QString> m_compareError;
    QString m_autoTitle;
    QString m_autoBody;
    // Counts the comparisons started; an answer to any but the latest is dropped.
    quint64 m_compareTurn = 0;
};
