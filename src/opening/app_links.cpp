/*
 * Turns an app URL, whose host is the owner and whose path holds the repository, a word and a
 * number, into a place in the app. handleAppURL checks the link and finds its repository at once,
 * dropping it silently at the first thing that doesn't fit. followLink then runs as a coroutine,
 * because opening a repository and loading its conversations take waiting, and goes to the
 * numbered thread or else to the section the word names.
 */
#include "opening/app_links.h"

#include "core/spawn.h"
#include "github/repo_name.h"
#include "github/whole_number.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/repositories.h"

#include <QPointer>

namespace {

// The path's parts between "/" characters, empty ones dropped, each decoded
// after the split, so an encoded "/" stays inside its part.
QStringList pathParts(const QUrl& url)
{
    QStringList parts;
    for (const QString& encoded : url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts))
        parts.append(QUrl::fromPercentEncoding(encoded.toUtf8()));
    return parts;
}

} // namespace

std::optional<AppSection> routeNamed(const QString& word)
{
    // Built on the first call and just read afterwards. Several words share a section; followLink
    // tells the list tabs apart with listTabFromRaw.
    static const QMap<QString, AppSection> routes{
        {QStringLiteral("inbox"), AppSection::inbox},
        {QStringLiteral("all"), AppSection::inbox},
        {QStringLiteral("waiting"), AppSection::inbox},
        {QStringLiteral("pulls"), AppSection::inbox},
        {QStringLiteral("issues"), AppSection::inbox},
        {QStringLiteral("closed"), AppSection::inbox},
        {QStringLiteral("missions"), AppSection::missions},
        {QStringLiteral("code"), AppSection::code},
        {QStringLiteral("repos"), AppSection::code},
        {QStringLiteral("releases"), AppSection::code},
        {QStringLiteral("members"), AppSection::code},
        {QStringLiteral("activity"), AppSection::code},
        {QStringLiteral("logs"), AppSection::code},
        {QStringLiteral("changes"), AppSection::changes},
        {QStringLiteral("commit"), AppSection::changes},
        {QStringLiteral("settings"), AppSection::settings},
        {QStringLiteral("preferences"), AppSection::settings},
    };
    const auto found = routes.constFind(word);
    return found == routes.cend() ? std::nullopt : std::optional<AppSection>(*found);
}

void Opener::handleAppURL(const QUrl& url)
{
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("quillmore") && scheme != QLatin1String("quillmore-dev"))
        return;
    const QString owner = url.host(QUrl::FullyEncoded);
    // Command-line requests (host "_cli") come with the command-line tool.
    if (owner.isEmpty() || owner == QLatin1String("_cli"))
        return;
    const QStringList parts = pathParts(url);
    if (parts.isEmpty())
        return;
    // A decoded part can still hold a "/", so the joined name is checked before it is looked up.
    const QString named = owner + u'/' + parts.first();
    if (!isFullName(named))
        return;
    // QUrl lower-cases the host, so the owner's own spelling is lost. The lookup ignores letter
    // case, and from here on the found repository's fullName is used.
    const std::optional<GHRepo> repo = m_repositories.userRepoIgnoringCase(named);
    if (!repo)
        return;
    const std::optional<GHRepo> shown = m_repositories.currentRepo();
    // Stays empty when the repository already shows, so followLink neither opens it again nor
    // waits.
    std::optional<QString> open;
    if (!shown || shown->fullName != repo->fullName)
        open = repo->fullName;
    spawn(followLink(open, parts), this, QStringLiteral("following an app link"));
}

// Where a link leads once its repository shows.
QCoro::Task<> Opener::followLink(std::optional<QString> open, QStringList parts)
{
    // The opener can be destroyed during a wait, so each co_await is followed by a check before
    // any member is used. The parameters are taken by value because the coroutine outlives the
    // caller's variables.
    QPointer<Opener> self(this);
    if (open) {
        co_await openRepo(*open);
        if (!self)
            co_return;
    }
    // Part 0 is the repository, 1 the word, 2 the number. A whole number wins without the word
    // being looked at: "pulls" and "42" select thread 42. Any other third part falls through to
    // the word alone.
    if (parts.size() >= 3) {
        if (const std::optional<qint64> number = wholeNumber(parts.at(2))) {
            // The conversations have to be there before a thread is selected among them.
            if (!m_repositories.conversationsLoaded()) {
                co_await m_repositories.sync();
                if (!self)
                    co_return;
            }
            selectThread(*number);
            co_return;
        }
    }
    if (parts.size() >= 2) {
        if (const std::optional<AppSection> section = routeNamed(parts.at(1))) {
            m_navigation.setSection(*section);
            // Otherwise a first run's welcome would hide where the link led.
            m_navigation.setShowWelcome(false);
            // A word that names a section but no tab, such as "settings", leaves the tab as it
            // was.
            if (const std::optional<ListTab> tab = listTabFromRaw(parts.at(1)))
                m_navigation.setListTab(*tab);
        }
    }
}
