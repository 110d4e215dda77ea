#pragma once

#include "model/code_target.h"
#include "github/gh_notification.h"
#include "records/conversation.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

#include <optional>

class Inbox;
class MissionList;
class ModelClock;
class Navigation;
class Notifications;
class Overlays;
class Repositories;
class Session;

// The verbs that open something (a repository, a conversation, a Code view,
// a notification's subject, an app link) wherever it belongs: they reach
// across the repositories, the navigation, the inbox, the notifications and
// the missions, so the root makes one opener and hands it those; nothing it
// reaches depends on it.
//
// A name that is not "owner/name" never becomes a request path. What cannot
// be shown in the application opens as its web page (openExternal).
// Threads: GUI thread only; the tasks hold the opener weakly.
class Opener final : public QObject {
    Q_OBJECT
public:
    Opener(Session& session, Repositories& repositories, Navigation& navigation, Overlays& overlays, Inbox& inbox,
        Notifications& notifications, const MissionList& missions, ModelClock& clock, QObject* parent = nullptr);

    // Makes `fullName` ("owner/name") the shown repository with its freshly
    // loaded conversations: `pendingRepo` names it while the list loads, and
    // the last opening started wins (an earlier one's result is dropped).
    // Then `selectedRepo` is it, it leads `recentRepos` (at most 8), no tab
    // has a selection, and `conversations` is the list with the pinned ones
    // it lacks (loaded, a good sync booked); when there is no client or the
    // load fails, `conversations` is empty, not loaded, and a sync runs. The
    // shown repository with a non-empty list only clears `pendingRepo`. A
    // name that is not "owner/name" (isFullName) changes nothing. Never
    // throws.
    QCoro::Task<> openRepo(QString fullName);
    // Shows conversation `number` of the shown repository's conversations in
    // the inbox under the tab it belongs to (Navigation::selectInList; it
    // waits when waitingThreads lists it). False, changing nothing, when the
    // conversations lack it.
    bool selectThread(qint64 number);
    // The shown repository's open conversations that wait on the user
    // (waitingThreads over the current state).
    QList<Conversation> waitingThreads() const;
    // Opens `target` of repository `fullName` in the Code section, opening
    // the repository first when it is not the current one; each call makes a
    // new `codeRequest`. While Code is held back, or can't show targets yet,
    // it opens the target's web page instead. A name that is not
    // "owner/name" does nothing.
    QCoro::Task<> openInCode(QString fullName, CodeTarget target);
    // Which targets the Code section shows in the application; the others
    // open as their web pages, and all of them do until the shell has a code
    // browser to show them with (none set).
    using CodeShows = std::function<bool(const CodeTarget&)>;
    void setCodeShowsTargets(CodeShows shows) { m_codeShows = std::move(shows); }
    // Conversation `number` of `fullName`, fetched from GitHub; none without
    // a client, for a name that is not "owner/name" or a number below 1, and
    // when the request fails (no message). Never throws.
    QCoro::Task<std::optional<Conversation>> fetchConversation(QString fullName, qint64 number);
    // Shows `item` in the application: in its repository's list when the
    // user has the repository (opened first when another one shows; the item
    // is pinned and added to the list when missing, then selected), as a
    // visit over the current list when the repository had to be fetched,
    // else its web page. Showing it in the application ends the welcome
    // screen. Never throws.
    QCoro::Task<> openConversation(Conversation item);
    // Opens a typed reference or a web address: a pull-request or issue page
    // of the GitHub web host, or "owner/name#7", shows that conversation
    // in the application (from the shown list, else fetched); a text that
    // names none, a bare number, or a conversation that can't be fetched
    // opens in the browser when it is an http, https or mailto address, and
    // does nothing otherwise. Returns at once; the opening goes on in a task
    // of its own.
    void openLink(const QString& text);
    // Creates repository `name` under the user's account on GitHub (with a
    // README; `description` as given, also when empty), with `busy` on
    // meanwhile: POST "user/repos", then the repository list is reloaded,
    // the new one opened (not awaited), the Code section shown (the inbox
    // while Code is held back or shows no targets) and "Created owner/name on
    // GitHub" toasted.
    // True then. A failure of the request or the reload toasts the error's
    // sentence and gives false; so does a missing client, silently. Never
    // throws.
    QCoro::Task<bool> createRepo(QString name, QString description, bool isPrivate);
    // Opens what a notification is about (the Code section, the
    // conversation, or its web page), the opening going on in a task of its
    // own, and marks it read before returning.
    void openNotification(const GHNotification& notification);
    // A link in the schemes "quillmore" and "quillmore-dev":
    // "<scheme>://owner/name[/route[/number]]" opens one of the user's
    // repositories (letter case ignored), then selects the number or shows
    // the route's section and tab, leaving the welcome screen. Anything else,
    // command-line links (host "_cli") included, is ignored. Returns at once;
    // the opening goes on in a task of its own.
    void handleAppURL(const QUrl& url);

private:
    QCoro::Task<> followLink(std::optional<QString> open, QStringList parts);
    QCoro::Task<> openReference(QString text, QString repo, qint64 number);
    QCoro::Task<> openListedNotification(QString fullName, qint64 number, QString webURL);
    QCoro::Task<> openFetchedNotification(QString fullName, qint64 number, QString webURL);

    Session& m_session;
    Repositories& m_repositories;
    Navigation& m_navigation;
    Overlays& m_overlays;
    Inbox& m_inbox;
    Notifications& m_notifications;
    const MissionList& m_missions;
    ModelClock& m_clock;
    CodeShows m_codeShows;
};
