/*
 * Keeps a trouble notice in step with the watcher: one lambda copies the watcher's sentence and
 * latest incident into the banner, on construction and after each change signal from the watcher
 * or the switches. The cross tells the watcher to dismiss instead of hiding the banner directly.
 */
#include "ui/maker/github_status_banner.h"

#include "model/showcase.h"
#include "maker/github_status.h"
#include "maker/switches.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

GitHubStatusBanner::GitHubStatusBanner(GitHubStatus& status, Switches& switches, QWidget* parent)
    : NoticeBanner([&status] { status.dismiss(); }, parent)
    , m_link(plainTextButton(status.pageName() + QStringLiteral(" ↗"), Palette::dim, TypeScale::detail.size))
    , m_tip(attachTip(m_link, QString()))
{
    setObjectName(QStringLiteral("gitHubStatusBanner"));
    m_link->setObjectName(QStringLiteral("statusPageLink"));
    m_link->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    addTrailing(m_link);
    // The link is read at the click: it follows the featured incident.
    connect(m_link, &QAbstractButton::clicked, this, [&status] {
        // Only web addresses are opened; a link that is empty or has another scheme makes the
        // click do nothing.
        const QString scheme = status.link().scheme().toLower();
        if (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
            openExternal(status.link().toString());
    });
    const auto follow = [this, &status] {
        m_tip->setText(status.latest().value_or(QStringLiteral("GitHub's status page")));
        present(status.troubleText());
    };
    connect(&status, &GitHubStatus::changed, this, follow);
    connect(&switches, &Switches::changed, this, follow);
    // The signals report later changes only, so the present state is read here.
    follow();
}

QString GitHubStatusBanner::linkTip() const { return m_tip->text(); }
