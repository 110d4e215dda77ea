#pragma once

#include "model/drop_state.h"

#include <QWidget>

#include <functional>
#include <optional>

// The anchors that open the window's dropdown: a button around a caller's
// label whose whole rectangle takes the click. A click toggles: it closes the
// dropdown when this anchor's own (same id) is open, and otherwise opens this
// one in place of any other. The rows or content are built at each opening,
// so they show the state of that moment. GUI thread only.
class DropAnchor : public QWidget {
    Q_OBJECT
public:
    // Takes `label` as its child, drawn as it is, clicks passing to the anchor.
    DropAnchor(QString id, QWidget* label, QWidget* parent);

    QString id() const { return m_id; }
    void setAlign(DropAlign align) { m_align = align; }

    void toggle();
    // Opens (again) with fresh rows or content, whether open or not.
    virtual void open() = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Space or Enter toggles an anchor the keyboard can reach, which is ringed
    // while it holds the focus from a key.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A state with this anchor's id, frame, alignment and container; gap 8.
    DropState baseState() const;
    void store(DropState state);

private:
    QString m_id;
    DropAlign m_align = DropAlign::leading;
    bool m_pressed = false;
};

// Opens a list of rows.
class Dropdown : public DropAnchor {
    Q_OBJECT
public:
    Dropdown(QString id, QWidget* label, std::function<QList<DropItem>()> items, QWidget* parent = nullptr);

    void setUp(bool up) { m_up = up; }
    void setWidth(std::optional<double> width) { m_width = width; }
    void setFilter(std::optional<QString> placeholder) { m_filter = std::move(placeholder); }
    void setCustom(std::function<void(const QString&)> custom) { m_custom = std::move(custom); }
    // The owner's counter of open requests (a shortcut, a menu command): every
    // change of it opens the dropdown; the first value given opens nothing.
    void setOpenRequest(int request);

    void open() override;

private:
    std::function<QList<DropItem>()> m_items;
    bool m_up = false;
    std::optional<double> m_width;
    std::optional<QString> m_filter;
    std::function<void(const QString&)> m_custom;
    std::optional<int> m_openRequest;
};

// Opens a panel of custom content, made by `content` at each opening.
class PanelDropdown : public DropAnchor {
    Q_OBJECT
public:
    PanelDropdown(QString id, QWidget* label, std::function<QWidget*()> content, QWidget* parent = nullptr);

    void open() override;

private:
    std::function<QWidget*()> m_content;
};
