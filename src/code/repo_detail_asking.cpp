/*
 * Connects the lines picked on the repository page to the shared code asks: a question goes out
 * with the selection built from the open file, and a file's ask is looked up by repository and
 * path.
 */
#include "code/repo_detail.h"

#include "agenthelp/code_asks.h"
#include "code/asked_lines.h"

void RepoDetail::askAboutLines(const QString& question, const FileText& file)
{
    const std::optional<CodeSelection> selection = askedSelection(file, m_picked);
    if (!selection)
        return;
    m_services.codeAsks.askAboutCode(question, selection, m_repo);
}

QString RepoDetail::askPrompt(const QString& path) const { return askPromptText(path, m_picked); }

std::optional<std::pair<int, CodeAsk>> RepoDetail::inlineAsk(const QString& path) const
{
    return inlineAskIn(m_services.codeAsks.asks(), m_repo.fullName, path);
}
