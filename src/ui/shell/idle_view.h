#pragma once

#include "github/gh_repo.h"
#include "model/app_section.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class Navigation;
class QGridLayout;
class Repositories;

// What the inbox's list shows while its data loads: a terminal prompt naming
// the repository being read ("~/app $ gh inbox list", or "~ $ gh inbox list
// --all" in the all-repositories form), a line saying what is fetched, and
// single-key actions that work as buttons and as keys: "w" waiting (unless
// that tab shows), "r" refresh (a sync), "g" github (the repository's pull
// requests on the web). The keys act only while nothing covers the view
// (ScreenShortcut). It draws no card of its own; drifting dots
// (ParticlesBackdrop) fill the view behind its content. GUI thread only;
// the sources outlive it.
class IdleView : public QWidget {
    Q_OBJECT
public:
    struct Action {
        QString id; // "w", "r" or "g"
        QString label;
        std::function<void()> run;
    };

    IdleView(Repositories& repositories, Navigation& navigation, bool everywhere, QWidget* parent = nullptr);

    // The selected repository, else the first; none without repositories.
    static std::optional<GHRepo> shownRepo(const QList<GHRepo>& repos, const std::optional<QString>& selected);
    // Its name ("github" without one); from 29 characters on, the first 16,
    // "…" and the last 11.
    static QString repoLabel(const std::optional<GHRepo>& repo);
    // The actions now, in order.
    QList<Action> actions() const;

private:
    void rebuild();

    Repositories& m_repositories;
    Navigation& m_navigation;
    bool m_everywhere;
    QGridLayout* m_stack;
    QWidget* m_content = nullptr;
};
