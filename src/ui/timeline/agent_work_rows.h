#pragma once

#include "ui/timeline/agent_work_look.h"

#include <QWidget>

// The step rows of an agent run's card, painted: a mark column, the row's
// text in its colours (one line folded, up to four unfolded, cut with "…"),
// and an edit's added and removed counts after it. GUI thread only.
class AgentWorkRows final : public QWidget {
    Q_OBJECT
public:
    explicit AgentWorkRows(QWidget* parent = nullptr);

    void setRows(QList<AgentWorkLook::Row> rows, bool expanded);
    const QList<AgentWorkLook::Row>& rows() const { return m_rows; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays out the rows at `width`, painting them when a painter is given;
    // returns the height they take.
    double layoutRows(double width, QPainter* painter) const;

    QList<AgentWorkLook::Row> m_rows;
    bool m_expanded = false;
};
