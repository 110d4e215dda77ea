/*
 * Turns an app link into navigation, and brings a main window to the front. handleAppURL checks
 * the scheme, the host and the repository name against the user's repositories, then hands the
 * decoded path to followLink, a coroutine that opens the repository when another one shows and
 * then selects a conversation or a section. The link's parts keep their positions throughout:
 * repository name at 0, route word at 1, number at 2.
 */
#include "model/app_links.h"

#include "github/repo_name.h"
#include "github/whole_number.h"
#include "model/app_model.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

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

// Where a link leads once its repository shows.
QCoro::Task<> followLink(QPointer<AppModel> self, std::optional<QString> open, QStringList parts)
{
    // The model may be gone after an await, so the weak pointer is tested again before further
    // use.
    if (open) {
        co_await self->openRepo(*open);
        if (!self)
            co_return;
    }
    // For octo/app/pulls/12 the parts are app, pulls and 12, and conversation 12 is selected
    // whatever the route word says; a third part that is no whole number falls through to the
    // route.
    if (parts.size() >= 3) {
        if (const std::optional<qint64> number = wholeNumber(parts.at(2))) {
            if (!self->threadsLoaded()) {
                co_await self->sync();
                if (!self)
                    co_return;
            }
            self->selectThread(*number);
            co_return;
        }
    }
    if (parts.size() >= 2) {
        if (const std::optional<AppSection> section = routeNamed(parts.at(1))) {
            self->setSection(*section);
            self->setShowWelcome(false);
            // A word that also names a tab selects it; otherwise the tab stays as it was.
            if (const std::optional<MissionTab> tab = missionTabFromRaw(parts.at(1)))
                self->setMissionTab(*tab);
        }
    }
}

// The first window whose name marks it a main window, shown ones before
// hidden (closed) ones.
QWidget* mainWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (bool visible : {true, false}) {
        for (QWidget* window : windows) {
            if (window->isVisible() == visible && window->objectName().startsWith(QLatin1String("main")))
                return window;
        }
    }
    return nullptr;
}

} // namespace

std::optional<AppSection> routeNamed(const QString& word)
{
    static const QMap<QString, AppSection> routes {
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
    // Matching is exact in letter case; an unlisted word gives no section, and the link then just
    // shows its repository.
    const auto found = routes.constFind(word);
    return found == routes.cend() ? std::nullopt : std::optional<AppSection>(*found);
}

void AppModel::handleAppURL(const QUrl& url)
{
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("quillmore") && scheme != QLatin1String("quillmore-dev"))
        return;
    const QString owner = url.host(QUrl::FullyEncoded);
    if (owner.isEmpty())
        return;
    if (owner == QLatin1String("_cli")) {
        handleCommandURL(url);
        return;
    }
    const QStringList parts = pathParts(url);
    if (parts.isEmpty())
        return;
    const QString named = owner + u'/' + parts.first();
    if (!isFullName(named))
        return;
    // QUrl lower-cases the host, so the owner's own spelling is lost; the lookup ignores case, and
    // the found record's full name is used from here on.
    const std::optional<GHRepo> repo = userRepoIgnoringCase(named);
    if (!repo)
        return;
    const std::optional<GHRepo> shown = currentRepo();
    // Stays empty when the repository already shows, so followLink goes straight to the number or
    // route.
    std::optional<QString> open;
    if (!shown || shown->fullName != repo->fullName)
        open = repo->fullName;
    followLink(QPointer<AppModel>(this), open, parts);
}

void AppModel::bringMainWindowForward()
{
    QWidget* window = mainWindow();
    if (!window && openMainWindow) {
        openMainWindow();
        // The callback returns nothing, so the window it made is looked up again by name.
        window = mainWindow();
    }
    if (!window)
        return;
    // show() would leave a minimized window minimized.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
}
