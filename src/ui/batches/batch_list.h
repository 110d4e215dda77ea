#pragma once

#include <QSet>
#include <QWidget>

#include <memory>

class Batch;
class Batches;
class ChangeCoalescer;
class MissionList;
class MissionFace;
class Navigation;
class Overlays;
class PaintedList;
class PlainButton;
struct DropItem;

// The batches at the top of the missions screen's sidebar: "new batch", then
// one painted row per batch with its title, its counts and a mark of its
// progress (a spinner while an item is at work, "●" while some item is not
// done, "✓" once all are). A click shows the batch's page; the right-click
// menu deletes it after a confirmation. It keeps no state of its own.
// GUI thread only; the state objects outlive it.
class BatchList final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        Batches& batches;
        MissionList& missions;
        Navigation& navigation;
        Overlays& overlays;
    };
    explicit BatchList(Services services, QWidget* parent = nullptr);
    ~BatchList() override;

    // Whether the screen shows its batches pane; no row is marked otherwise.
    void setShowsBatch(bool shows);

    PlainButton* newBatchButton() const { return m_newBatch; }
    PaintedList* list() const { return m_list; }
    // The batch whose row is marked, if any.
    Batch* markedBatch() const;

    QList<DropItem> rowMenu(Batch& batch);
    void confirmDelete(Batch& batch);
    static QString rowAnchor(const Batch& batch);

private:
    void refresh();
    void watchMissions();

    Services m_services;
    PlainButton* m_newBatch;
    class Rows;
    std::unique_ptr<Rows> m_rows;
    PaintedList* m_list;
    QSet<MissionFace*> m_watched;
    // Noted by every watched mission whose status changes: one refresh for a
    // turn in which many did.
    ChangeCoalescer* m_missionsChanged;
    bool m_showsBatch = false;
};
