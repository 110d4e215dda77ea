/*
 * Words each failure case of the client as one sentence. The constructor builds that sentence once
 * and keeps its UTF-8 bytes for what(), which errorSentence reads back from any std::exception.
 * The free functions tidy the pieces: a reply's message over several lines, or a waiting time in
 * seconds.
 */
#include "github/github_error.h"

#include "core/date_labels.h"

#include <QRegularExpression>

// Members are built in the order the class declares them, so m_case must stay ahead of m_what:
// description() visits it.
GitHubError::GitHubError(Case c)
    : m_case(std::move(c))
    , m_what(description().toUtf8())
{
}

QString GitHubError::description() const
{
    // One overload per alternative of Case; std::visit won't compile if a new alternative lacks
    // one.
    struct Describe {
        QString operator()(const Message& m) const { return m.text; }
        QString operator()(const Http& h) const
        {
            // Without an HTTP status there is no reply to credit to GitHub, so the message stands
            // alone.
            if (h.status == 0)
                return h.message;
            return QStringLiteral("GitHub: ") + h.withStatus();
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

QString GitHubError::Http::withStatus() const
{
    // "Not Found." with 404 gives "Not Found (404)", while a message ending in "..." keeps its
    // dots.
    QString text = message;
    // The status closes the sentence, so the message's own full stop goes.
    if (text.endsWith(u'.') && !text.endsWith(QStringLiteral("..")))
        text.chop(1);
    return QStringLiteral("%1 (%2)").arg(text).arg(status);
}

QString oneLineMessage(const QString& message)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n]+"));
    QString text;
    for (const QString& raw : message.split(lineBreak)) {
        const QString line = raw.simplified();
        if (line.isEmpty())
            continue;
        if (!text.isEmpty()) {
            const QChar last = text.back();
            // "Validation Failed" followed by "name is taken" joins with ". ", but after "Errors:"
            // a space is enough.
            const bool stopped = last == u'.' || last == u'!' || last == u'?' || last == u':' || last == u';';
            text += stopped ? QStringLiteral(" ") : QStringLiteral(". ");
        }
        text += line;
    }
    return text;
}

QString secondsText(qint64 seconds)
{
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

QString errorSentence(const std::exception_ptr& error)
{
    // The pointer must hold an exception, since rethrowing a null one is undefined.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& known) {
        return QString::fromUtf8(known.what());
    } catch (...) {
        return QStringLiteral("Something went wrong.");
    }
}
