#pragma once

#include "missions/mission_listing.h"
#include "ui/missions/mission_row_view.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class BatchList;
class ChangeCoalescer;
class Batch;
class Batches;
class ListHeader;
class MissionFace;
class MissionComposer;
class MissionList;
class Navigation;
class Overlays;
class PaintedList;
class PlainButton;
class QVBoxLayout;
class Repositories;
struct DropItem;

// The missions section's screen on the split screen: the list column (the
// header that counts the missions, the new-mission control while missions
// live in one place, then the missions by section, or flat while they live
// beside each repository, and under them the switch between the two) and the
// right pane with the page of the shown
// mission. It keeps no state of its own: what it shows follows the missions,
// the selection, the preferred pane, the one-place setting and the managed
// "DisableMissions" key, which replaces only the pane with a notice.
//
// The batches stand above the missions (BatchList) and are counted with
// them; the missions of batch items are listed on their batch's page
// instead. The batches pane shows the selected batch's page (BatchView),
// afresh for another batch. The place of the new-batch form is an empty pane
// that offers a new mission.
//
// The missions' rows are painted by one list (the kit's PaintedList), whose
// one tick moves every row's time on each second.
//
// The page of a mission is made by `makePage`, afresh whenever another
// mission shows; without one the pane stays empty. GUI thread only; the state
// objects outlive it.
class MissionsScreen : public QWidget {
    Q_OBJECT
public:
    struct Services {
        MissionList& missions;
        Navigation& navigation;
        Repositories& repositories;
        Overlays& overlays;
        MissionComposer& composer;
        Batches& batches;
    };
    using PageMaker = std::function<QWidget*(MissionFace&)>;

    MissionsScreen(Services services, PageMaker makePage, QWidget* parent = nullptr);
    ~MissionsScreen() override;

    // A row's right-click menu: "Delete…", disabled with "stop it first"
    // while the mission is at work.
    QList<DropItem> rowMenu(MissionFace& mission);
    // Opens the confirmation card at the mission's row; confirming deletes it.
    void confirmDelete(MissionFace& mission);

    // What shows now, for tests.
    ListHeader* header() const { return m_header; }
    PlainButton* newMissionButton() const { return m_newMission; }
    // "missions in one place", under the list.
    QWidget* onePlaceSwitch() const { return m_onePlace; }
    PaintedList* list() const { return m_list; }
    BatchList* batchList() const { return m_batchList; }
    // The rows in list order, as they show now: the frame in the list's
    // viewport, drawn selected or not, and what they show.
    struct ShownRow {
        MissionFace* mission = nullptr;
        bool on = false;
        QRect frame;
        MissionRowView::Parts parts;
    };
    QList<ShownRow> rows() const;
    // The section headers' words in list order.
    QStringList sectionHeaders() const;
    MissionListing::Pane paneKind() const { return m_paneKind; }
    QWidget* paneWidget() const { return m_paneWidget; }

    // The anchor id of a mission's row: "mission-row-" and the id's upper-case text.
    static QString rowAnchor(const MissionFace& mission);

private:
    void refresh();
    void watch(MissionFace* mission);
    void showPane(const QList<MissionFace*>& listed, MissionFace* shown, bool comingSoon);
    QWidget* makePane(MissionListing::Pane kind, MissionFace* shown, Batch* batch);
    void select(MissionFace& mission);

    Services m_services;
    PageMaker m_makePage;
    ListHeader* m_header;
    PlainButton* m_newMission;
    QWidget* m_onePlace;
    class Rows;
    std::unique_ptr<Rows> m_rows;
    PaintedList* m_list;
    BatchList* m_batchList;
    QSet<MissionFace*> m_watched;
    // Noted by every watched mission that moves its row: one refresh for a
    // turn in which many did.
    ChangeCoalescer* m_missionsMoved;
    QVBoxLayout* m_pane;
    QWidget* m_paneWidget = nullptr;
    MissionListing::Pane m_paneKind = MissionListing::Pane::empty;
    QUuid m_paneMission;
};
