/*
 * Turns a notification's subject into a target in the code views or into a web address. webURLOf
 * asks codeTargetOf first, then tries the number of a pull request or issue, and falls back to the
 * repository's address.
 */
#include "model/notification_links.h"

#include "github/whole_number.h"

std::optional<CodeTarget> codeTargetOf(const GHNotification& notification)
{
    const QString& type = notification.subject.type;
    const std::optional<QString> end = notification.subjectUrlEnd();
    // A release whose id is absent or not a number still gives a target, only without an id. A
    // commit without a URL end gives none, since there would be no SHA to show.
    if (type == QLatin1String("Release"))
        return CodeTarget::releases(end ? wholeNumber(*end) : std::nullopt);
    if (type == QLatin1String("Commit"))
        return end ? std::optional(CodeTarget::commit(*end)) : std::nullopt;
    if (type == QLatin1String("CheckSuite") || type == QLatin1String("WorkflowRun"))
        return CodeTarget::actions();
    if (type == QLatin1String("RepositoryVulnerabilityAlert")
        || type == QLatin1String("RepositoryDependabotAlertsThread"))
        return CodeTarget::security();
    return std::nullopt;
}

QString webURLOf(const GHNotification& notification)
{
    const QString& base = notification.repository.htmlUrl;
    if (const std::optional<CodeTarget> target = codeTargetOf(notification)) {
        // One overload for each kind of target: std::visit doesn't compile when a kind has none,
        // so a new kind needs its page here.
        struct Page {
            const QString& base;
            QString operator()(const CodeTarget::Releases&) const { return base + QStringLiteral("/releases"); }
            QString operator()(const CodeTarget::Commit& c) const { return base + QStringLiteral("/commit/") + c.sha; }
            QString operator()(const CodeTarget::Run&) const { return base + QStringLiteral("/actions"); }
            QString operator()(const CodeTarget::Security&) const
            {
                return base + QStringLiteral("/security/dependabot");
            }
            QString operator()(const CodeTarget::Actions&) const { return base + QStringLiteral("/actions"); }
        };
        return std::visit(Page{base}, target->which());
    }
    if (const std::optional<qint64> n = notification.number()) {
        // The API path and the web path differ: a subject URL with "/pulls/" and number 12 gives
        // "/pull/12", any other gives "/issues/12".
        const QString kind = notification.subject.url->contains(QLatin1String("/pulls/")) ? QStringLiteral("pull")
                                                                                          : QStringLiteral("issues");
        return base + QLatin1Char('/') + kind + QLatin1Char('/') + QString::number(*n);
    }
    return base;
}
