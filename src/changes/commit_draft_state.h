#pragma once

#include "model/drop_state.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class Overlays;
class ChangesScreenState;
class WorkingCopy;
struct GitStatus;

// The message the commit box of the Changes screen composes (summary,
// details, co-authors, the amend switch) and what the box says about it:
// what goes in, whether a commit can start, the button's texts. Commits go
// through WorkingCopy::commit; the outcome is a toast.
//
// Text typed while a commit runs is kept: after a success each field is
// emptied only when it still holds what was committed.
//
// The task verbs never throw, for the view to spawn and for tests to await.
// GUI thread only; the screen's state and the overlays outlive it.
class CommitDraftState final : public QObject {
    Q_OBJECT
public:
    // The summary's length, shown from 51 characters; amber from 73.
    struct Counter {
        qsizetype count = 0;
        bool amber = false;
        friend bool operator==(const Counter&, const Counter&) = default;
    };

    CommitDraftState(ChangesScreenState& screen, Overlays& overlays, QObject* parent = nullptr);

    WorkingCopy& copy() const { return m_copy; }

    const QString& summary() const { return m_summary; }
    void setSummary(const QString& text);
    const QString& details() const { return m_details; }
    void setDetails(const QString& text);
    const QStringList& coauthors() const { return m_coauthors; }
    void addCoauthor(const QString& identity);
    // Removes every entry equal to `identity`.
    void removeCoauthor(const QString& identity);
    // The co-author candidates of the clone.
    const QStringList& people() const { return m_people; }
    bool amend() const { return m_amend; }

    // An identity's name: its text before the first " <", else all of it.
    static QString nameOf(const QString& identity);
    // The rules of the box over a status, for the members below.
    static QString targetLineFor(const GitStatus& status, bool amend);
    static bool canCommitWith(
        const GitStatus& status, const std::optional<QString>& busy, const QString& summary, bool amend);
    static QString buttonTipFor(const GitStatus& status, bool amend);
    static std::optional<Counter> counterFor(const QString& summary);
    static QString amendTipFor(const GitStatus& status);

    // The header: "commit" is shown with changes or while amending, then
    // where the commit goes ("2 files → main").
    bool showsCommitWord() const;
    QString targetLine() const;
    bool canCommit() const;
    QString buttonLabel() const { return m_amend ? QStringLiteral("amend") : QStringLiteral("commit"); }
    QString buttonTip() const;
    std::optional<Counter> counter() const;
    // Amending needs a commit to change.
    bool canAmend() const;
    QString amendTip() const;
    // The co-author menu: the candidates not chosen yet, at most 60.
    QList<DropItem> coauthorItems();

    // Switching on loads the last commit's message into empty fields;
    // switching off puts back what those fields held.
    QCoro::Task<> setAmend(bool on);
    // Takes the agent's pending draft over the fields, unless amending. A
    // draft that only fills untyped fields leaves a message the person typed
    // (text that is neither blank nor what the last draft put there).
    void takeDraft();
    QCoro::Task<> loadCandidates();
    // Does nothing unless canCommit().
    QCoro::Task<> commit();

Q_SIGNALS:
    void changed();
    // A commit succeeded and emptied both text fields: the caret leaves them.
    void committed();

private:
    struct Fields {
        QString summary;
        QString details;
    };

    bool holdsTyped() const;

    ChangesScreenState& m_screen;
    WorkingCopy& m_copy;
    Overlays& m_overlays;
    QString m_summary;
    QString m_details;
    QStringList m_coauthors;
    QStringList m_people;
    bool m_amend = false;
    std::optional<Fields> m_amendWas;
    // What the last draft taken put into the fields.
    std::optional<Fields> m_filled;
};
