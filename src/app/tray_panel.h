#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

class MenuBarContent;

// Where the tray's panel opens: under the icon, or above it when the icon
// sits in the lower half of the screen, its right edge at the icon's right
// edge, kept inside `screen`. An empty `icon` (a tray that tells no place)
// stands for the pointer's position.
QPoint trayPanelPosition(const QRect& icon, const QSize& panel, const QRect& screen);

// The frameless popup that drops from the tray icon and holds the tray's
// content inside a hairline edge; it closes on a click elsewhere, on Escape, and whenever the
// content hides its window. Its size follows the content's. GUI thread.
class TrayPanel final : public QWidget {
    Q_OBJECT
public:
    explicit TrayPanel(MenuBarContent* content);

    MenuBarContent& content() const { return *m_content; }

    // Opens beside `icon` (global coordinates), or closes when it shows.
    void toggleBeside(const QRect& icon);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    MenuBarContent* m_content;
};
