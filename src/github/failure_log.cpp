/*
 * Writes one warning for a failed request, unless the error is the caller's own cancellation.
 */
#include "github/failure_log.h"

#include "github/github_error.h"
#include "github/network_error.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcGitHubFailures, "quillmore.github")

}

void logFailure(const QString& what, const std::exception_ptr& error)
{
    if (isCallerCancellation(error))
        return;
    // noquote() keeps QDebug from putting quotation marks around both strings.
    qCWarning(lcGitHubFailures).noquote() << what << QStringLiteral("failed:") << errorSentence(error);
}
