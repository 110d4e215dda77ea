/*
 * Styles a bar of either orientation with one style sheet, so callers need not say which way it
 * runs.
 */
#include "ui/kit/thin_scroll_bar.h"

#include <QScrollBar>

void useThinScrollBar(QScrollBar* bar)
{
    // The 3px radius is half the 6px track, so the handle's ends are full half circles; the 24px
    // minimum keeps it from shrinking away over long content.
    bar->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 16%); border-radius: 3px; "
                       "min-height: 24px; }"
                       "QScrollBar:horizontal { background: transparent; height: 6px; margin: 0; }"
                       "QScrollBar::handle:horizontal { background: rgba(255, 255, 255, 16%); border-radius: 3px; "
                       "min-width: 24px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
}
