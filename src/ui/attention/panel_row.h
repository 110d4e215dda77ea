#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

// One clickable row of an attention panel: coloured texts (some in a fixed
// column), flexible space, and a trailing arrow; 30 points high, on a faint
// rounded wash while the pointer is over it. The whole rectangle takes
// clicks (`clicked`); a screen reader sees a button named by its texts.
// Texts are GitHub's and drawn as plain text.
// GUI thread only.
class PanelRow : public QWidget {
    Q_OBJECT
public:
    struct Cell {
        QString text;
        QColor colour;
        std::optional<double> width; // a fixed column
    };

    PanelRow(QList<Cell> cells, Cell trailing, QWidget* parent = nullptr);

    const QList<Cell>& cells() const { return m_cells; }
    const Cell& trailing() const { return m_trailing; }
    bool hovered() const { return m_hover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QList<Cell> m_cells;
    Cell m_trailing;
    bool m_hover = false;
};
