#include "github/github_error.h"

#include "core/date_labels.h"

GitHubError::GitHubError(Case c)
    : m_case(std::move(c))
    , m_what(description().toUtf8())
{
}

QString GitHubError::description() const
{
    struct Describe {
        QString operator()(const Message& m) const { return m.text; }
        QString operator()(const Http& h) const
        {
            if (h.status == 0)
                return h.message;
            return QStringLiteral("GitHub: %1 (%2)").arg(h.message).arg(h.status);
        }
        QString operator()(const RateLimited& r) const
        {
            QString text = QStringLiteral("GitHub's rate limit was reached");
            if (r.retryAfter)
                text += QStringLiteral(", try again in ") + secondsText(*r.retryAfter);
            else if (r.reset)
                text += QStringLiteral(", it resets at ") + hourAndMinute(*r.reset);
            return text + QLatin1Char('.');
        }
        QString operator()(const NoCLI&) const
        {
            return QStringLiteral(
                "The GitHub CLI isn't installed. Install it with `sudo apt install gh`, then run `gh auth login`.");
        }
        QString operator()(const SignedOut&) const
        {
            return QStringLiteral("You're not signed in to the GitHub CLI. Run `gh auth login` in Terminal.");
        }
    };
    return std::visit(Describe{}, m_case);
}

QString secondsText(qint64 seconds)
{
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

QString errorSentence(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& known) {
        return QString::fromUtf8(known.what());
    } catch (...) {
        return QStringLiteral("Something went wrong.");
    }
}
