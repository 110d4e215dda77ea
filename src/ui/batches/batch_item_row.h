#pragma once

#include "batches/batch.h"
#include "batches/batch_state.h"

#include <QWidget>

class AgentWorkBlock;
class BatchView;
class MissionFace;
class PlainButton;
class QVBoxLayout;
class TipHover;

// One item of the batch page: the painted line (tick box, pull request,
// title, detail, state, time) and, while open, the area under it with the
// state's reason, the mission's steps and the item's actions. The page hands
// it the item, state and mission on every change; the time column is
// repainted alone. GUI thread only.
class BatchItemRow final : public QWidget {
    Q_OBJECT
public:
    BatchItemRow(BatchView& page, QWidget* parent = nullptr);

    void setItem(const Batch::Item& item, const BatchState& state, MissionFace* mission, bool open);
    const Batch::Item& item() const { return m_item; }
    const BatchState& state() const { return m_state; }
    MissionFace* mission() const { return m_mission; }
    // The painted line, its tick box and its parts, for tests and the page's tick.
    QWidget* line() const { return m_line; }
    QRect tickRect() const;
    QRect timeRect() const;
    QRect stateRect() const;
    QString detailText() const { return m_detail; }
    QString changesText() const { return m_changes; }
    QString timeText() const;
    // The open area's texts and buttons; none while closed.
    QWidget* openArea() const { return m_openArea; }
    QStringList actions() const;

private:
    void rebuildOpenArea();
    void paintLine(QPainter& painter);

    BatchView& m_page;
    Batch::Item m_item;
    BatchState m_state;
    MissionFace* m_mission = nullptr;
    bool m_open = false;
    QString m_detail;
    QString m_changes;
    QWidget* m_line;
    PlainButton* m_tick;
    TipHover* m_tickTip;
    TipHover* m_lineTip = nullptr;
    QVBoxLayout* m_column;
    QWidget* m_openArea = nullptr;
    AgentWorkBlock* m_block = nullptr;
    BatchState::Kind m_openKind = BatchState::Kind::queued;
    MissionFace* m_openMission = nullptr;
    friend class BatchItemLine;
};
