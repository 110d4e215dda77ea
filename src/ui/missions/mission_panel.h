#pragma once

#include "missioncomposer/composer_state.h"
#include "missions/mission_panel_state.h"
#include "ui/missions/composer_view.h"
#include "ui/missions/mission_thread.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class KitLabel;
class Opener;
class PlainButton;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;
class TipHover;

// The missions side panel of the repository on screen: a header with its
// name, its missions as cards from the oldest at the top to the newest at the
// bottom (those at work and the newest; the rest are counted as earlier
// missions that open on the Missions screen), and the composer of new
// missions at the bottom. It keeps itself scrolled to the end while the
// person looks at the end. Everything it shows is derived from the state
// objects on every change; a card keeps its fold while its mission shows.
// GUI thread only.
class MissionPanel : public QWidget {
    Q_OBJECT
public:
    struct Services {
        ComposerServices composer;
        Opener& opener;
    };

    explicit MissionPanel(Services services, QWidget* parent = nullptr);

    // What the panel shows, for the eye and for tests.
    QString headerText() const;
    bool showsEmptyState() const;
    // The earlier-missions button, hidden when no mission is hidden.
    PlainButton* earlierButton() const { return m_earlier; }
    QString earlierShown() const;
    QList<MissionThread*> threads() const;
    ComposerView* composer() const { return m_composer; }
    QScrollArea* scrollArea() const { return m_scroll; }
    bool following() const { return m_follow.following(); }

protected:
    // The card look: a faint white wash rounded 14 with a hairline border.
    void paintEvent(QPaintEvent* event) override;

private:
    // Brings the panel in line with the state objects, then scrolls as the
    // following rule says.
    void sync();
    // A sync on the next turn of the event loop, once for a burst of changes.
    void scheduleSync();
    void watchMissions();
    void scrollToEnd(bool animated);

    Services m_services;
    MissionPanelState::Following m_follow;
    bool m_syncPending = false;
    QString m_repoName;
    QList<QMetaObject::Connection> m_watches;

    KitLabel* m_header;
    TipHover* m_headerTip;
    QScrollArea* m_scroll;
    QVBoxLayout* m_stack;
    QWidget* m_empty;
    PlainButton* m_earlier;
    KitLabel* m_earlierCount;
    QHash<QUuid, QPointer<MissionThread>> m_threads;
    QVBoxLayout* m_column;
    QPointer<ComposerView> m_composer;
    QPointer<QVariantAnimation> m_scrolling;
};
