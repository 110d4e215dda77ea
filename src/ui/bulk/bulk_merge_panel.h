#pragma once

#include "bulk/bulk_merge_run.h"
#include "ui/kit/accessible_rows.h"

#include <QTimer>
#include <QWidget>

class BulkMerge;
class GitHubStatus;
class ModelClock;
class Overlays;
class PullActions;
class Repositories;
class Session;
class TipRegion;

// The approve-and-merge card for dependency updates: a command-line header
// with the summary, the rows grouped by repository with their tick and
// status, and a footer with cancel (or close) and the approve button. It
// checks every row when it first shows (BulkMergeRun::checkAll); Return with
// Ctrl approves and merges the ticked rows, Esc closes it unless a run is
// going. Closing clears BulkMerge::items, which removes the panel.
//
// A screen reader reads the header and the summary, one item per row (ticked
// ones selected, a tickable one pressed to tick it) and the two buttons.
//
// Made by the main view while BulkMerge::items holds a list; the state
// objects outlive it. Painted, 640 points wide. GUI thread only.
class BulkMergePanel : public QWidget, public AccessibleRows {
    Q_OBJECT
public:
    BulkMergePanel(Session& session, Repositories& repositories, Overlays& overlays, BulkMerge& bulkMerge,
        PullActions& pullActions, ModelClock& clock, const GitHubStatus& status, QList<Conversation> items,
        QWidget* parent = nullptr);

    BulkMergeRun& run() { return m_run; }
    const BulkMergeRun& run() const { return m_run; }

    // What the user sees, for tests: the summary, the approve button's label
    // and whether it acts, the footer's note, and where things are.
    QString summary() const;
    // The header's third line while GitHub Actions is in trouble.
    std::optional<QString> actionsLine() const;
    QString approveLabel() const;
    bool approveEnabled() const;
    QString closeLabel() const;
    QString note() const;
    QRectF rowFrame(qsizetype index) const;
    QRectF approveFrame() const;
    QRectF closeFrame() const;

    void close();
    void approve();

    QSize sizeHint() const override;

    qsizetype accessibleRowCount() const override;
    QString accessibleRowText(qsizetype row) const override;
    QRect accessibleRowRect(qsizetype row) const override;
    RowAccess::Role accessibleRowRole(qsizetype row) const override;
    std::optional<bool> accessibleRowSelected(qsizetype row) const override;
    QStringList accessibleRowActions(qsizetype row) const override;
    void accessibleRowAction(qsizetype row, const QString& action) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Line {
        enum class Kind { group, row };
        Kind kind;
        QString repo; // groups
        qsizetype row = -1; // rows
    };
    QList<Line> lines() const;
    double contentHeight() const;
    double listHeight() const;
    double headerHeight() const;
    double listTop() const;
    double footerTop() const;
    void paintRow(QPainter& painter, const BulkMergeRun::Row& row, qsizetype index, const QRectF& frame) const;
    void paintGroup(QPainter& painter, const QString& repo, const QRectF& frame) const;
    void paintFooter(QPainter& painter) const;
    void followBusy();
    qsizetype rowAt(const QPointF& at) const;
    // What a reader's row stands for: the header's two lines, the rows,
    // then the close and approve buttons (the latter gone once done).
    enum class Told { command, summary, row, close, approve };
    std::pair<Told, qsizetype> told(qsizetype row) const;

    BulkMerge& m_bulkMerge;
    const GitHubStatus& m_status;
    BulkMergeRun m_run;
    QTimer m_ticker;
    TipRegion* m_tips;
    bool m_checked = false;
    double m_scroll = 0; // how far the list is scrolled, in points
};
