/*
 * Holds the options of one merge confirmation and moves them to and from the stored defaults.
 * startFor fills a new object from what was saved, the setters change it through assignProperty
 * with the matching signal, and remember writes it back. Until remember is called, changes stay in
 * the object.
 */
#include "pulls/merge_choice.h"

#include "core/property.h"
#include "platform/defaults.h"

namespace {

QString methodKey(const QString& repo) { return QStringLiteral("merge.method.") + repo; }
const QString deleteBranchKey = QStringLiteral("merge.deleteBranch");

}

MergeChoice::MergeChoice(QString method, bool autoMerge, bool deleteBranch, QObject* parent)
    : QObject(parent)
    , m_method(std::move(method))
    , m_autoMerge(autoMerge)
    , m_deleteBranch(deleteBranch)
{
}

void MergeChoice::setMethod(const QString& value)
{
    assignProperty(this, m_method, value, &MergeChoice::methodChanged);
}

void MergeChoice::setAutoMerge(bool value) { assignProperty(this, m_autoMerge, value, &MergeChoice::autoMergeChanged); }

void MergeChoice::setDeleteBranch(bool value)
{
    assignProperty(this, m_deleteBranch, value, &MergeChoice::deleteBranchChanged);
}

std::optional<QString> MergeChoice::savedMethod(const QString& repo)
{
    return Defaults::shared().string(methodKey(repo));
}

bool MergeChoice::savedDeleteBranch() { return Defaults::shared().boolValue(deleteBranchKey, false); }

QString MergeChoice::methodFor(const QString& repo, const std::optional<GHRepoSettings>& settings)
{
    if (!settings)
        return QStringLiteral("merge");
    const QStringList allowed = settings->mergeMethods();
    const std::optional<QString> saved = savedMethod(repo);
    // A saved method can have been disallowed since it was stored, so it is checked against the
    // current list. With "rebase" saved and "merge" and "squash" allowed, the result is "merge" if
    // that comes first. The list must not be empty when the fallback is used.
    return saved && allowed.contains(*saved) ? *saved : allowed.first();
}

MergeChoice* MergeChoice::startFor(const QString& repo, const std::optional<GHRepoSettings>& settings, QObject* parent)
{
    // Without a parent the caller owns the object and must delete it.
    return new MergeChoice(methodFor(repo, settings), false, savedDeleteBranch(), parent);
}

void MergeChoice::remember(const QString& repo) const
{
    Defaults::shared().set(methodKey(repo), m_method);
    Defaults::shared().set(deleteBranchKey, m_deleteBranch);
}
