/*
 * Exposes the strip's options to accessibility clients as child objects made on demand. The
 * container creates a tab the first time its index is asked for, registers it with Qt and keeps
 * just the id in m_made, so later lookups find the same object. A tab copies nothing from its
 * option: it reads the strip live by index for its name, place, selection and press, and reports
 * itself invalid once the strip is gone or the list has become too short. The container's
 * destructor unregisters the tabs it made.
 */
#include "ui/kit/segment_tabs_accessible.h"

#include "ui/kit/glass_segments.h"

#include <QAccessibleActionInterface>
#include <QPointer>
#include <QWindow>

namespace {

// One word of the strip.
class SegmentTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SegmentTab(GlassSegments* strip, int option)
        : m_strip(strip)
        , m_option(option)
    {
    }

    int option() const { return m_option; }

    // With three options left, a tab made for index 3 is invalid, though it stays registered until
    // the container goes.
    bool isValid() const override { return m_strip && m_option < m_strip->options().size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_strip ? m_strip->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_strip ? QAccessible::queryAccessibleInterface(m_strip.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_strip->options()[m_option].title.toLower() : QString();
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // The frame is in the strip's coordinates; it is widened to whole pixels and then moved to
        // the screen's, which accessibility clients use.
        const QRect frame = m_strip->labelFrame(value()).toAlignedRect();
        return QRect(m_strip->mapToGlobal(frame.topLeft()), frame.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.selected = m_strip->selection() == value();
        // A word scrolled out of the strip is not on screen.
        const QRect frame = m_strip->labelFrame(value()).toAlignedRect();
        state.invisible = !m_strip->isVisible() || !m_strip->rect().intersects(frame);
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast has to name the type: the action base lies at another address than the object's
        // start, and a void pointer carries no adjustment.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && isValid())
            m_strip->choose(value());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Indexes without a check, so callers test isValid() first.
    QString value() const { return m_strip->options()[m_option].value; }

    // Turns null when the strip is destroyed, so a tab that a client still asks about does not
    // reach a dead widget.
    QPointer<GlassSegments> m_strip;
    int m_option;
};

}

SegmentTabsAccessible::SegmentTabsAccessible(GlassSegments* strip)
    : QAccessibleWidget(strip, QAccessible::PageTabList)
{
}

SegmentTabsAccessible::~SegmentTabsAccessible()
{
    // Qt owns the registered tabs; deleting by id frees the object as well as its entry.
    for (const QAccessible::Id id : std::as_const(m_made))
        QAccessible::deleteAccessibleInterface(id);
}

GlassSegments* SegmentTabsAccessible::strip() const { return static_cast<GlassSegments*>(widget()); }

int SegmentTabsAccessible::childCount() const { return int(strip()->options().size()); }

QAccessibleInterface* SegmentTabsAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (const auto found = m_made.constFind(index); found != m_made.cend())
        return QAccessible::accessibleInterface(*found);
    auto* made = new SegmentTab(strip(), index);
    m_made.insert(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

int SegmentTabsAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* tab = dynamic_cast<const SegmentTab*>(child);
    if (!tab)
        return -1;
    const auto found = m_made.constFind(tab->option());
    // Looks up without making a tab. The pointers are compared too, since another strip's tab may
    // have the same option number.
    return found != m_made.cend() && QAccessible::accessibleInterface(*found) == child ? tab->option() : -1;
}

QAccessibleInterface* SegmentTabsAccessible::childAt(int x, int y) const
{
    for (int index = 0, count = childCount(); index < count; ++index) {
        QAccessibleInterface* tab = child(index);
        if (tab->rect().contains(x, y))
            return tab;
    }
    return nullptr;
}
