#pragma once

#include "attention/repo_attention.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class Opener;
class Overlays;

// The small panel a line of the attention strip opens as the window's
// dropdown: a heading (title and subtitle) over clickable rows. Every click
// closes the dropdown first, then acts. Painted, 380 points wide.
// GUI thread only; the state objects outlive it.
class AttentionPanel : public QWidget {
    Q_OBJECT
public:
    struct Cell {
        QString text;
        QColor colour;
        std::optional<double> width; // a fixed column
    };
    struct Row {
        QList<Cell> cells;
        Cell trailing;
        bool footer = false; // below a divider, after the list
        std::function<void()> action;
    };

    AttentionPanel(Overlays& overlays, QString title, QString subtitle, QList<Row> rows, QWidget* parent = nullptr);

    const QList<Row>& rows() const { return m_rows; }
    QRectF rowFrame(qsizetype index) const;
    // Closes the dropdown, then runs the row's action.
    void choose(qsizetype index);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<qsizetype> rowAt(QPointF point) const;

    Overlays& m_overlays;
    QString m_title;
    QString m_subtitle;
    QList<Row> m_rows;
    std::optional<qsizetype> m_hovered;
};

// The panel of a failing default branch: one row per failing check, opening
// its run in Code (or the check's page on GitHub).
AttentionPanel* checksPanel(const RepoAttention& entry, Overlays& overlays, Opener& opener);
// The panel of a repository's alerts: one row per package, then "all alerts".
AttentionPanel* alertsPanel(const RepoAttention& entry, Overlays& overlays, Opener& opener);
