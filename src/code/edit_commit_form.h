#pragma once

#include <QObject>
#include <QString>

// What the editor's commit card asks: the commit message and whether to
// commit on a new branch with a pull request instead of to the default
// branch. Made fresh for each card and shared by the card's content, its
// confirm label, its enabled test and its action. GUI thread only.
class EditCommitForm final : public QObject {
    Q_OBJECT
public:
    // The message starts as "Update " + `fileName`; the default branch is chosen.
    explicit EditCommitForm(const QString& fileName, QObject* parent = nullptr);

    const QString& message() const { return m_message; }
    void setMessage(const QString& value);
    bool newBranch() const { return m_newBranch; }
    void setNewBranch(bool value);

    // The message without white space and line breaks at either end.
    QString trimmedMessage() const { return m_message.trimmed(); }
    // A commit needs a message.
    bool canCommit() const { return !trimmedMessage().isEmpty(); }
    // "open pull request" for a new branch, else "commit".
    QString confirmLabel() const;

Q_SIGNALS:
    void messageChanged();
    void newBranchChanged();

private:
    QString m_message;
    bool m_newBranch = false;
};
