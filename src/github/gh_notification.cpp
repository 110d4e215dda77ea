#include "github/gh_notification.h"

#include "github/whole_number.h"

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

// The number a path piece reads as, when there is a piece.
std::optional<qint64> numberOf(const std::optional<QString>& piece)
{
    return piece ? wholeNumber(*piece) : std::nullopt;
}

} // namespace

std::optional<CodeTarget> GHNotification::codeTarget() const
{
    const QString& type = subject.type;
    if (type == QLatin1String("Release"))
        return CodeTarget::releases(numberOf(lastPathComponent(subject.url)));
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
    return numberOf(lastPathComponent(subject.url));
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
