/*
 * Holds a commit's message and branch choice, signalling only real changes, so a bound view can
 * write back without looping.
 */
#include "code/edit_commit_form.h"

EditCommitForm::EditCommitForm(const QString& fileName, QObject* parent)
    : QObject(parent)
    , m_message(QStringLiteral("Update ") + fileName)
{
}

void EditCommitForm::setMessage(const QString& value)
{
    if (m_message == value)
        return;
    m_message = value;
    Q_EMIT messageChanged();
}

void EditCommitForm::setNewBranch(bool value)
{
    if (m_newBranch == value)
        return;
    m_newBranch = value;
    Q_EMIT newBranchChanged();
}

// Depends on m_newBranch alone, so read it again after newBranchChanged.
QString EditCommitForm::confirmLabel() const
{
    return m_newBranch ? QStringLiteral("open pull request") : QStringLiteral("commit");
}
