/*
 * Finds a preview address for a pull request, either in bot comments or in GitHub's deployments
 * for a commit. The comment search accepts only known hosting domains, while the deployment search
 * takes the https address a successful status reports. Both return none when nothing fits, and
 * failed requests are swallowed.
 */
#include "pulls/page/preview_link.h"

#include "github/gh_user.h"
#include "github/json_codec.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <array>

namespace {

struct Deployment {
    qint64 id = 0;

    static constexpr auto jsonFields() { return std::tuple{jsonField<"id">(&Deployment::id)}; }
};

struct DeploymentStatus {
    QString state;
    std::optional<QString> environmentUrl;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"state">(&DeploymentStatus::state),
            jsonField<"environmentUrl">(&DeploymentStatus::environmentUrl),
        };
    }
};

// Services that host preview deployments, by the domain their previews live under.
constexpr std::array<const char*, 11> previewHosts{"vercel.app", "netlify.app", "pages.dev", "onrender.com", "fly.dev",
    "herokuapp.com", "github.io", "surge.sh", "web.app", "firebaseapp.com", "amplifyapp.com"};

// The added dot demands a subdomain: "my-app.vercel.app" matches, "myvercel.app" and "vercel.app"
// don't. The host must already be lower case.
bool isPreviewHost(const QString& host)
{
    for (const char* suffix : previewHosts)
        if (host.endsWith(u'.' + QLatin1String(suffix)))
            return true;
    return false;
}

} // namespace

std::optional<QString> PreviewLink::fromComments(const QList<Comment>& comments)
{
    // The character set has no brackets, quotes or spaces, so a Markdown link in parentheses is
    // captured without its closing one.
    static const QRegularExpression link(QStringLiteral("https://[A-Za-z0-9.\\-]+[A-Za-z0-9/._~%?=&#:+\\-]*"));
    // Comments and the links within them are walked from the end, so the last fitting link wins.
    for (auto comment = comments.crbegin(); comment != comments.crend(); ++comment) {
        if (!isBotAccount(comment->login, comment->accountType))
            continue;
        QStringList found;
        for (const QRegularExpressionMatch& match : link.globalMatch(comment->body))
            found.append(match.captured());
        for (auto text = found.crbegin(); text != found.crend(); ++text) {
            const QUrl url(*text, QUrl::StrictMode);
            if (url.isValid() && !url.host().isEmpty() && isPreviewHost(url.host().toLower()))
                return *text;
        }
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> PreviewLink::fromDeployments(GitHub gh, QString repo, QString sha)
{
    const QString base = QStringLiteral("repos/") + repo + QStringLiteral("/deployments");
    QList<Deployment> deployments;
    try {
        auto listing = gh.get<QList<Deployment>>(
            base, {{QStringLiteral("sha"), sha}, {QStringLiteral("per_page"), QStringLiteral("5")}});
        deployments = co_await std::move(listing);
    } catch (...) {
        // Without the list there is nothing to try, whereas a failed status request below skips
        // just that deployment.
        co_return std::nullopt;
    }
    // Each deployment costs one more request, made in turn; the cap holds even if more than five
    // come back.
    for (const Deployment& deployment : std::as_const(deployments).mid(0, 5)) {
        QList<DeploymentStatus> statuses;
        try {
            auto newest = gh.get<QList<DeploymentStatus>>(
                base + u'/' + QString::number(deployment.id) + QStringLiteral("/statuses"),
                {{QStringLiteral("per_page"), QStringLiteral("1")}});
            statuses = co_await std::move(newest);
        } catch (...) {
            continue;
        }
        if (statuses.isEmpty())
            continue;
        // Only the first status counts: if it is not a success, the deployment is passed over
        // without looking at others.
        const DeploymentStatus& status = statuses.first();
        if (status.state != QLatin1String("success") || !status.environmentUrl || status.environmentUrl->isEmpty())
            continue;
        const QUrl url(*status.environmentUrl, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == QLatin1String("https"))
            co_return status.environmentUrl;
    }
    co_return std::nullopt;
}
