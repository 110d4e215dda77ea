#pragma once

#include "model/app_section.h"

#include <QList>
#include <QUuid>
#include <QWidget>

#include <optional>

class Mission;
class MissionList;
class Navigation;
class QVBoxLayout;
class Repositories;

// What the main area shows in place of a section held back as coming soon:
// "coming soon", the section's title and tagline, then the rows that lead
// on: back to the inbox, the missions so far (missions, when there are any)
// and the repository's web page (code, when there are repositories).
// GUI thread only; the sources outlive it.
class ComingSoonScreen final : public QWidget {
    Q_OBJECT
public:
    ComingSoonScreen(Navigation& navigation, Repositories& repositories, MissionList& missions, AppSection section,
        QWidget* parent = nullptr);

    // The mission the missions row opens: the latest started, the first of
    // equal ones; none without missions.
    static std::optional<QUuid> latestMission(const QList<Mission*>& missions);

private:
    void showRows();

    Navigation& m_navigation;
    Repositories& m_repositories;
    MissionList& m_missions;
    AppSection m_section;
    QVBoxLayout* m_rows;
};
