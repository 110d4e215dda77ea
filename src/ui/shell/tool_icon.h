#pragma once

#include <QAbstractButton>

// An icon tile of the top bar's buttons: a symbol on a 30 × 26 plate, bright
// on a lit plate while `on`, brighter on a faint plate under the pointer,
// grey otherwise. A badge adds the small bright dot of unread notifications
// at the top-trailing corner. The whole tile takes clicks; Tab reaches it,
// with the kit's focus ring, and Return or Space press it. GUI thread only.
class ToolIcon : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToolIcon(QString symbol, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    void setOn(bool on);
    bool isOn() const { return m_on; }
    void setBadge(bool badge);
    bool hovered() const { return m_hover; }
    // For a tile drawn as another control's label, which gets the pointer instead.
    void setHover(bool hover);

    QSize sizeHint() const override { return {30, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The symbol's size, which follows the text size.
    static double iconSide();

    QString m_symbol;
    bool m_on = false;
    bool m_badge = false;
    bool m_hover = false;
};
