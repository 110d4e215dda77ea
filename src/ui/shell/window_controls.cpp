/*
 * Draws a row of three small window buttons and turns their clicks into changes of the window that
 * holds them. A table-like function supplies each kind's glyph, tint, tip and name, the button
 * class only paints and tracks the pointer, and one function carries out the action for a kind.
 */
#include "ui/shell/window_controls.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/shell/shell_shortcuts.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QPainter>

namespace {

constexpr int side = 22;

struct Face {
    QString glyph;
    QColor tint;
    QString tip;
    QString shortcut;
    const char* name;
};

Face faceOf(WindowControls::Kind kind)
{
    switch (kind) {
    case WindowControls::Kind::close:
        return {QStringLiteral("×"), Palette::rgb(255, 95, 87), QStringLiteral("Close"),
            ShellShortcuts::text(ShellShortcuts::closeWindow), "close"};
    case WindowControls::Kind::minimize:
        return {QStringLiteral("−"), Palette::rgb(254, 188, 46), QStringLiteral("Minimize"),
            ShellShortcuts::text(ShellShortcuts::minimize), "minimize"};
    case WindowControls::Kind::zoom:
        break;
    }
    // Zoom leaves the switch and ends here, so the function returns a face on every path.
    return {QStringLiteral("+"), Palette::rgb(40, 200, 64), QStringLiteral("Full screen"), QStringLiteral("Alt zoom"),
        "zoom"};
}

// One button's face: the glyph in grey, or in its tint on a faint plate under
// the pointer.
class WindowControlButton : public QAbstractButton {
public:
    WindowControlButton(Face face, QWidget* parent)
        : QAbstractButton(parent)
        , m_face(std::move(face))
    {
        setFixedSize(side, side);
        // A click must not take the keyboard focus from the widget being used in the window.
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QString::fromLatin1(m_face.name));
        attachTip(this, m_face.tip, m_face.shortcut, true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, rect(), 5, Palette::white(m_hover ? 0.06 : 0));
        painter.setFont(TypeScale::large.font());
        painter.setPen(m_hover ? m_face.tint : Palette::faint);
        painter.drawText(rect(), Qt::AlignCenter, m_face.glyph);
    }
    void enterEvent(QEnterEvent* event) override
    {
        m_hover = true;
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        m_hover = false;
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    Face m_face;
    bool m_hover = false;
};

}

WindowControls::WindowControls(QWidget* parent)
    : QWidget(parent)
{
    auto* row = bareRow(this, 2);
    for (Kind kind : {Kind::close, Kind::minimize, Kind::zoom}) {
        auto* button = new WindowControlButton(faceOf(kind), this);
        row->addWidget(button);
        // The window is looked up at each click, since this widget may be placed in another one
        // after it is built. The modifiers are queried at that moment too, rather than taken from
        // the last event received.
        connect(button, &QAbstractButton::clicked, this, [this, kind] {
            perform(kind, window(), QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
        });
    }
    // Three 22-point buttons with two gaps of 2 make 70 by 22. The gap must match the row's
    // spacing above, and another button would need the sum changed.
    setFixedSize(3 * side + 2 * 2, side);
}

void WindowControls::perform(Kind kind, QWidget* window, bool alt)
{
    switch (kind) {
    case Kind::close:
        // This goes through the window's close event, so the window can still refuse.
        window->close();
        return;
    case Kind::minimize:
        window->showMinimized();
        return;
    case Kind::zoom:
        if (alt)
            window->setWindowState(window->windowState() ^ Qt::WindowMaximized);
        else
            window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
        return;
    }
}
