#pragma once

#include "ui/diff/diff_layout.h"
#include "ui/kit/spring.h"

#include <QObject>
#include <QString>
#include <QVariantAnimation>

#include <optional>
#include <utility>

class QAbstractScrollArea;

// Where a diff view is scrolled: its own bar, moved on a spring, or, once the
// view is embedded in a scrolling page, the part the page shows of it; the
// view's own scrolls are then the page's to make (requested). GUI thread.
class DiffScroller : public QObject {
    Q_OBJECT
public:
    // The item at the top of the view and how far into it the top stands.
    using Kept = std::optional<std::pair<DiffLayoutItem, double>>;

    explicit DiffScroller(QAbstractScrollArea& view);

    // The part the page shows, top and height in the view's coordinates.
    const std::optional<std::pair<int, int>>& outer() const { return m_outer; }
    void setOuter(std::pair<int, int> outer) { m_outer = outer; }
    // The part of the layout on screen: the page's when embedded, else the view's own.
    int top() const;
    int height() const;
    // Where the view is scrolling to (its value when it is not moving).
    int target() const;

    Kept kept(const DiffLayout& layout) const;
    // Fits the bar to `layout`, keeping `kept` where it was unless a scroll moves.
    void fit(const DiffLayout& layout, double lineHeight, const Kept& kept);
    // Brings `value` to the top: embedded, the page is asked to.
    void moveTo(int value, std::optional<Spring> spring);
    // Brings what `scrollId` names to `fraction` of the view's height.
    void moveToId(const DiffLayout& layout, const QString& scrollId, double fraction, std::optional<Spring> spring);

Q_SIGNALS:
    void requested(int top, bool animated);

private:
    void slide(int value, std::optional<Spring> spring);

    QAbstractScrollArea& m_view;
    QVariantAnimation m_scroll; // 0 to 1, placed on the spring between the two values
    int m_from = 0;
    int m_to = 0;
    Spring m_spring = Springs::scroll;
    std::optional<std::pair<int, int>> m_outer;
};
