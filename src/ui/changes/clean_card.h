#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

struct ChangesServices;
class ChangesScreenState;
class CleanCardCommits;
class CleanCardState;
class KitLabel;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class WorkingCopy;

// What the Changes screen shows for a clone with nothing to commit: a card
// drawn like a terminal in which git status just ran ("reading your clone…"
// until the first status), the newest commits, the branch's next step, the
// review offer, the clone's editor and the line that says the folder is
// watched. It runs no git itself: it reads the copy and its own state
// (CleanCardState), and redraws when either changes. While an operation runs
// in the clone the buttons give way to its busy word.
//
// The review offer shows only once state().setReviewOffer gave one. GUI
// thread; the copy and the services outlive the card.
class CleanCard final : public QWidget {
    Q_OBJECT
public:
    CleanCard(ChangesScreenState& screen, const ChangesServices& services, QWidget* parent = nullptr);
    ~CleanCard() override;

    CleanCardState& state() const { return *m_state; }

private:
    void refresh();
    void rebuildActions();
    void fadeActionsIn();

    WorkingCopy& m_copy;
    CleanCardState* m_state;

    QWidget* m_panel = nullptr;
    KitLabel* m_reading = nullptr;
    QWidget* m_statusBlock = nullptr;
    KitLabel* m_statusLine = nullptr;
    CleanCardCommits* m_commits = nullptr;
    QWidget* m_actions = nullptr;
    QHBoxLayout* m_actionRow = nullptr;
    QPointer<QGraphicsOpacityEffect> m_actionsFade;
    QWidget* m_watching = nullptr;
    std::optional<QString> m_shownBusy;
};
