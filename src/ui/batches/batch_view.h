#pragma once

#include "batches/batch_state.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

class Batch;
class Batches;
class BatchItemRow;
class KitLabel;
class MissionList;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class StyledButton;

// The page of one batch: what was asked of which agent on how many pull
// requests, the progress strip and counts, one row per item (its tick box,
// pull request, title, what its mission does, its state and run time) that
// opens on a click to the state's reason, the mission's steps and the item's
// actions, and under it all the bar that pushes or merges the ticked items.
//
// The page keeps only which rows are open. It follows the batch and the
// missions of its items; one tick repaints the spinners and, once a second,
// the time column of the rows, never rebuilding them.
// GUI thread only; the state objects outlive it.
class BatchView final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        Batches& batches;
        MissionList& missions;
    };
    BatchView(Services services, Batch& batch, QWidget* parent = nullptr);
    ~BatchView() override;

    Batch& batch() const { return *m_batch; }
    const QHash<QString, BatchState>& states() const { return m_states; }
    // For tests: the rows in item order, the counts row's text and the finish bar.
    QList<BatchItemRow*> rows() const { return m_rows; }
    QString countsText() const;
    QLabel* selectedText() const { return m_selected; }
    StyledButton* stopButton() const { return m_stop; }
    StyledButton* pushButton() const { return m_push; }
    StyledButton* mergeButton() const { return m_merge; }
    QDateTime now() const { return m_now; }
    Batches& batches() const { return m_services.batches; }

    // Opens or closes an item's row.
    void toggleOpen(const QString& id);
    bool isOpen(const QString& id) const { return m_open.contains(id); }

    // The anchor of the finish bar's buttons: "batch-finish-" and the batch's id.
    static QString finishAnchor(const Batch& batch);

private:
    void refreshSoon();
    void refresh();
    void tick(const QDateTime& now);
    void watchMission(const std::optional<QUuid>& id);
    QWidget* makeHeader();
    // "· you asked" the agent "on" the count and the batch's age, redrawn when its words change.
    void showAskLine();

    Services m_services;
    QPointer<Batch> m_batch;
    QHash<QString, BatchState> m_states;
    QSet<QString> m_open;
    QSet<QUuid> m_watched;
    QDateTime m_now;
    bool m_refreshQueued = false;

    QLabel* m_ask = nullptr;
    QString m_askAge;
    QString m_askCount;
    QWidget* m_progress = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<BatchItemRow*> m_rows;
    QLabel* m_selected = nullptr;
    StyledButton* m_stop = nullptr;
    StyledButton* m_push = nullptr;
    StyledButton* m_merge = nullptr;
    friend class BatchProgress;
};
