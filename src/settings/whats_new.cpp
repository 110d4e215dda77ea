/*
 * Picks the release highlights to show after the application's version has gone up, and carries
 * out what is chosen from them. check compares the running version with the one stored in Defaults
 * and hands a matching release to setRelease, which signals the change. The actions dismiss the
 * release first and then navigate.
 */
#include "settings/whats_new.h"

#include "core/spawn.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/repositories.h"
#include "platform/defaults.h"
#include "platform/url_opener.h"
#include "maker/service_addresses.h"
#include "settings/settings_state.h"

WhatsNew::WhatsNew(Services services, QString runningVersion, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_runningVersion(std::move(runningVersion))
{
}

void WhatsNew::dismiss() { setRelease(std::nullopt); }

// Replacing one release with another still signals; only clearing when nothing is shown stays
// silent.
void WhatsNew::setRelease(std::optional<Release> release)
{
    // Releases have no equality; only presence changes what shows.
    if (!release && !m_release)
        return;
    m_release = std::move(release);
    Q_EMIT releaseChanged();
}

void WhatsNew::check(bool firstLaunch)
{
    // Leaves before Defaults is touched, so a showcase run does not record its version as seen.
    if (m_services.showcase)
        return;
    const QString current = m_runningVersion;
    // Must be read before the next line overwrites it. With nothing stored, the version counts as
    // "0".
    const QString seen = m_services.defaults.string(QString::fromLatin1(seenKey)).value_or(QStringLiteral("0"));
    // Stored ahead of the tests below, so first launches and versions with a "-" are recorded as
    // well, though they show nothing.
    m_services.defaults.set(QString::fromLatin1(seenKey), current);
    if (firstLaunch || current.contains(QLatin1Char('-')) || !isNewer(current, seen))
        return;
    for (const Release& release : Release::all()) {
        if (release.version != current)
            continue;
        // A release without highlights shows nothing, and the search ends at the matching version
        // either way.
        if (!release.highlights.isEmpty())
            setRelease(release);
        return;
    }
}

void WhatsNew::openSettings(const QString& pane)
{
    m_services.settings.setPaneRaw(pane);
    m_services.navigation.setSection(AppSection::settings);
    m_services.navigation.setShowWelcome(false);
}

void WhatsNew::seeEverything()
{
    dismiss();
    openSettings(QStringLiteral("updates"));
}

void WhatsNew::openPlace(const HighlightPlace& place)
{
    dismiss();
    if (const auto* settings = std::get_if<HighlightSettings>(&place)) {
        openSettings(settings->pane);
    } else if (const auto* docs = std::get_if<HighlightDocs>(&place)) {
        const std::optional<QUrl> root = serviceRoot();
        if (!root)
            return;
        // "docs/" is appended directly to the root's text, so the root has to end in a slash.
        // Strict parsing makes a malformed page name an invalid URL, which is then not opened.
        const QUrl page(root->toString() + QStringLiteral("docs/") + docs->page, QUrl::StrictMode);
        if (page.isValid())
            UrlOpener::open(page);
    } else if (const auto* code = std::get_if<HighlightCode>(&place)) {
        const QList<GHRepo>& repos = m_services.repositories.repos();
        if (repos.isEmpty())
            return;
        const std::optional<QString>& selected = m_services.repositories.selectedRepo();
        const auto match = std::find_if(repos.begin(), repos.end(),
            [&selected](const GHRepo& repo) { return selected && repo.fullName == *selected; });
        // Prefers the selected repository if it is in the list, else takes the first; the empty
        // check above is what makes first() valid.
        const QString fullName = match != repos.end() ? match->fullName : repos.first().fullName;
        spawn(
            m_services.opener.openInCode(fullName, code->target), this, QStringLiteral("opening a highlight in Code"));
    }
}
