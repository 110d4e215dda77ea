#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

class MissionList;
class Navigation;
class Notifications;
class Opener;
class Repositories;

// Where a click on one of the application's desktop notifications leads,
// read from the notice's user info ("mission", else "id", "repo", "number",
// "web"; a key of another type counts as absent). A mission's notice shows
// that mission in the missions section, when it still exists; any other
// brings the main window forward and opens, in this order of preference, the
// GitHub thread still in the notifications list, the repository's pull
// request or issue, or the web page. A summary carries none of them and only
// brings the window forward. GUI thread; the opening tasks hold it weakly.
class NoticeClicks final : public QObject {
    Q_OBJECT
public:
    NoticeClicks(Navigation& navigation, Repositories& repositories, Notifications& notifications,
        MissionList& missions, Opener& opener, QObject* parent = nullptr);

    void open(const QVariantMap& userInfo);

private:
    void openMission(const QString& id);
    void openTarget(const std::optional<QString>& repo, std::optional<qint64> number, const std::optional<QString>& web,
        const std::optional<QString>& id);
    QCoro::Task<> openFetched(QString repo, qint64 number, std::optional<QString> web);

    Navigation& m_navigation;
    Repositories& m_repositories;
    Notifications& m_notifications;
    MissionList& m_missions;
    Opener& m_opener;
};
