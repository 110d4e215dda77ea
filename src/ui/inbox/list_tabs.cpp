/*
 * Draws the tabs itself instead of using child widgets. The width picks a variant, and tabFrame
 * walks the tabs with that variant's font and padding to find a rectangle. Painting, clicks and
 * the accessible rectangles all go through tabFrame, so what is seen, hit and read out agrees. The
 * current tab isn't stored here: it is read from the navigation, whose change brings a repaint.
 */
#include "ui/inbox/list_tabs.h"

#include "model/navigation.h"
#include "ui/kit/bind.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <array>
#include <cmath>

namespace {

// Must run from largest to smallest: variant() takes the first that fits and falls back to the
// last, and sizeHint asks for the first.
constexpr std::array<ListTabs::Variant, 4> variants{{{12, 9}, {11.5, 7}, {11, 5}, {10, 3}}};
constexpr double inset = Spacing::hair;
constexpr double tabHeight = 24;
constexpr double stripRadius = 7;
constexpr double tabRadius = 5;

}

ListTabs::ListTabs(Navigation& navigation, QWidget* parent)
    : QWidget(parent)
    , m_navigation(navigation)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Lists"));
    watch(this, m_navigation.changes(), Navigation::Change::listTab, [this] {
        update();
        // Reports the whole range, since both the tab left and the tab entered change their
        // selected state.
        rowSelectionChanged(0, accessibleRowCount());
    });
    followTextSize(this);
}

double ListTabs::naturalWidth(const Variant& variant) const
{
    const QFontMetricsF metrics(monoFont(variant.fontSize));
    // Words 150 wide in all on five tabs, padded by 9 on each side, need 150 + 90 = 240 plus the
    // two insets.
    double width = 2 * inset;
    for (const ListTab tab : allListTabs())
        width += metrics.horizontalAdvance(rawValue(tab)) + 2 * variant.padding;
    return width;
}

ListTabs::Variant ListTabs::variant() const
{
    for (const Variant& candidate : variants) {
        if (naturalWidth(candidate) <= width())
            return candidate;
    }
    return variants.back();
}

QRectF ListTabs::tabFrame(ListTab tab) const
{
    // The room left over spreads evenly between the tabs.
    const Variant chosen = variant();
    const QFontMetricsF metrics(monoFont(chosen.fontSize));
    const QList<ListTab> tabs = allListTabs();
    // Five tabs have four gaps, so 40 to spare puts 10 in each. When even the smallest variant is
    // too wide this is 0, and the tabs run past the right edge without overlapping. The division
    // needs at least two tabs.
    const double spare = std::max(0.0, width() - naturalWidth(chosen)) / double(tabs.size() - 1);
    double x = inset;
    for (const ListTab each : tabs) {
        const double w = metrics.horizontalAdvance(rawValue(each)) + 2 * chosen.padding;
        if (each == tab)
            return QRectF(x, inset, w, tabHeight);
        x += w + spare;
    }
    return {};
}

QSize ListTabs::sizeHint() const
{
    return QSize(int(std::ceil(naturalWidth(variants.front()))), int(tabHeight + 2 * inset));
}

// No minimum width, so a layout may squeeze the strip below its preferred size and variant() steps
// down to match.
QSize ListTabs::minimumSizeHint() const { return QSize(0, int(tabHeight + 2 * inset)); }

qsizetype ListTabs::accessibleRowCount() const { return allListTabs().size(); }

// value() gives a default tab for a row out of range, where indexing would be invalid.
QString ListTabs::accessibleRowText(qsizetype row) const { return rawValue(allListTabs().value(row)); }

QRect ListTabs::accessibleRowRect(qsizetype row) const { return tabFrame(allListTabs().value(row)).toAlignedRect(); }

RowAccess::Role ListTabs::accessibleRowRole(qsizetype) const { return RowAccess::Role::tab; }

std::optional<bool> ListTabs::accessibleRowSelected(qsizetype row) const
{
    return allListTabs().value(row) == m_navigation.listTab();
}

void ListTabs::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Surfaces::fill(painter, rect(), stripRadius, Palette::selection);
    painter.setFont(monoFont(variant().fontSize));
    for (const ListTab tab : allListTabs()) {
        const QRectF frame = tabFrame(tab);
        const bool current = tab == m_navigation.listTab();
        if (current)
            Surfaces::fill(painter, frame, tabRadius, Palette::border);
        painter.setPen(current ? Palette::text : Palette::dim);
        painter.drawText(frame, Qt::AlignCenter, rawValue(tab));
    }
}

void ListTabs::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (const ListTab tab : allListTabs()) {
        // The gaps between tabs belong to no frame, so a click there does nothing.
        if (tabFrame(tab).contains(event->position())) {
            m_navigation.setListTab(tab);
            return;
        }
    }
}
