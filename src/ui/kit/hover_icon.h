#pragma once

#include <QAbstractButton>

// The small square icon button: a symbol on a 30 × 26 plate that lights up
// under the pointer. `danger` turns the symbol red under the pointer;
// `primary` draws it bright and bolder on a plate that shows at rest too. The
// whole rectangle takes clicks. Callers give it its action and usually a tip.
// GUI thread only.
class HoverIcon : public QAbstractButton {
    Q_OBJECT
public:
    HoverIcon(QString symbol, bool danger = false, bool primary = false, QWidget* parent = nullptr);

    struct Look {
        QColor symbol;
        double plate; // white's opacity behind the symbol
    };
    static Look look(bool danger, bool primary, bool hover);

    bool hovered() const { return m_hover; }
    QSize sizeHint() const override { return {30, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_symbol;
    bool m_danger;
    bool m_primary;
    bool m_hover = false;
};
