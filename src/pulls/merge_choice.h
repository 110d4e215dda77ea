#pragma once

#include "github/gh_repo.h"

#include <QObject>
#include <QString>

#include <optional>

// The choices of one merge confirmation: the method ("merge", "squash" or
// "rebase"), whether to merge automatically once the required checks pass,
// and whether to delete the branch after merging. Lives as long as the
// confirmation; only remember() stores anything: the method under
// "merge.method." + the repository's full name (as given, not lower-cased)
// and the delete-branch choice under "merge.deleteBranch", for every
// repository. The automatic merge is never stored.
//
// Observed: a write of the value held is silent. GUI thread only.
class MergeChoice final : public QObject {
    Q_OBJECT
public:
    MergeChoice(QString method, bool autoMerge, bool deleteBranch, QObject* parent = nullptr);

    const QString& method() const { return m_method; }
    void setMethod(const QString& value);
    bool autoMerge() const { return m_autoMerge; }
    void setAutoMerge(bool value);
    bool deleteBranch() const { return m_deleteBranch; }
    void setDeleteBranch(bool value);

    // The method last confirmed for the repository, if any.
    static std::optional<QString> savedMethod(const QString& repo);
    // The delete-branch choice last confirmed; false before the first.
    static bool savedDeleteBranch();
    // The method a merge of the repository starts from: the saved one when
    // the repository still allows it, else the first it allows; "merge" while
    // its settings are not loaded.
    static QString methodFor(const QString& repo, const std::optional<GHRepoSettings>& settings);
    // A choice for a new confirmation: methodFor, no automatic merge, the
    // saved delete-branch choice.
    static MergeChoice* startFor(
        const QString& repo, const std::optional<GHRepoSettings>& settings, QObject* parent = nullptr);

    // Stores the method for the repository and the delete-branch choice.
    void remember(const QString& repo) const;

Q_SIGNALS:
    void methodChanged();
    void autoMergeChanged();
    void deleteBranchChanged();

private:
    QString m_method;
    bool m_autoMerge;
    bool m_deleteBranch;
};
