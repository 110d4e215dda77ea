#include "github/gh_notification.h"

namespace {

// The last non-empty piece of the subject URL between "/" characters.
std::optional<QString> lastPathComponent(const std::optional<QString>& url)
{
    if (!url)
        return std::nullopt;
    const QStringList pieces = url->split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.last();
}

// A whole decimal integer: an optional sign, then ASCII digits only, in 64 bits.
std::optional<qint64> wholeNumber(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const qsizetype digitsFrom = text->startsWith(QLatin1Char('+')) || text->startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text->size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text->size(); ++i) {
        const QChar c = text->at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 n = text->toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

std::optional<CodeTarget> GHNotification::codeTarget() const
{
    const QString& type = subject.type;
    if (type == QLatin1String("Release"))
        return CodeTarget::releases(wholeNumber(lastPathComponent(subject.url)));
    if (type == QLatin1String("Commit")) {
        const std::optional<QString> sha = lastPathComponent(subject.url);
        return sha ? std::optional(CodeTarget::commit(*sha)) : std::nullopt;
    }
    if (type == QLatin1String("CheckSuite") || type == QLatin1String("WorkflowRun"))
        return CodeTarget::actions();
    if (type == QLatin1String("RepositoryVulnerabilityAlert") || type == QLatin1String("RepositoryDependabotAlertsThread"))
        return CodeTarget::security();
    return std::nullopt;
}

std::optional<qint64> GHNotification::number() const
{
    if (subject.type != QLatin1String("PullRequest") && subject.type != QLatin1String("Issue"))
        return std::nullopt;
    return wholeNumber(lastPathComponent(subject.url));
}

QString GHNotification::webURL() const
{
    const QString& base = repository.htmlUrl;
    if (const std::optional<CodeTarget> target = codeTarget()) {
        struct Page {
            const QString& base;
            QString operator()(const CodeTarget::Releases&) const { return base + QStringLiteral("/releases"); }
            QString operator()(const CodeTarget::Commit& c) const { return base + QStringLiteral("/commit/") + c.sha; }
            QString operator()(const CodeTarget::Run&) const { return base + QStringLiteral("/actions"); }
            QString operator()(const CodeTarget::Security&) const { return base + QStringLiteral("/security/dependabot"); }
            QString operator()(const CodeTarget::Actions&) const { return base + QStringLiteral("/actions"); }
        };
        return std::visit(Page {base}, target->which());
    }
    if (subject.url) {
        if (const std::optional<qint64> n = number()) {
            const QString kind = subject.url->contains(QLatin1String("/pulls/")) ? QStringLiteral("pull") : QStringLiteral("issues");
            return base + QLatin1Char('/') + kind + QLatin1Char('/') + QString::number(*n);
        }
    }
    return base;
}
