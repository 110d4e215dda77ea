/*
 * Styles a menu and its submenus with a sheet built from the palette. Each menu gets its own
 * connection that sets the sheet when it opens, and recursion reaches the submenus attached at the
 * time of the call, so they must be in place before it.
 */
#include "ui/kit/menu_look.h"

#include "ui/kit/palette.h"

#include <QAction>
#include <QMenu>

namespace {

// Writes the channels from 0 to 255 but the alpha as a fraction: opaque red becomes rgba(255, 0,
// 0, 1).
QString css(const QColor& colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF());
}

}

void useKitMenuLook(QMenu* menu)
{
    // The sheet is read as the menu first opens, before it measures its
    // items: the window's first frame need not wait for it.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        // The signal comes at every opening, so a sheet already set ends the work here; a menu
        // that was given its own sheet beforehand keeps it.
        if (!menu->styleSheet().isEmpty())
            return;
        menu->setStyleSheet(
            QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 8px; padding: 4px; "
                           "color: %3; }"
                           "QMenu::item { padding: 5px 22px 5px 12px; border-radius: 5px; }"
                           "QMenu::item:selected { background: %4; color: %5; }"
                           "QMenu::item:disabled { color: %6; }"
                           "QMenu::separator { height: 1px; background: %2; margin: 4px 8px; }")
                .arg(css(Palette::panelFill), css(Palette::border), css(Palette::soft), css(Palette::white(0.08)),
                    css(Palette::bright), css(Palette::faint)));
    });
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu())
            useKitMenuLook(sub);
    }
}
