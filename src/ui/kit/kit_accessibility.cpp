/*
 * Gives Qt a factory that chooses the accessible interface for the kit's views. kitInterface()
 * tests an object against marks and classes in a fixed order, and the first match wins. The tellAs
 * functions set such a mark as a dynamic property, after making sure the factory is installed, and
 * drop an interface that was made too early, so the next query comes back to kitInterface() with
 * the mark in place.
 */
#include "ui/kit/kit_accessibility.h"

#include "ui/kit/accessible_rows.h"
#include "ui/kit/avatar.h"
#include "ui/kit/card_accessible.h"
#include "ui/kit/decoration_accessible.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/empty_list_art.h"
#include "ui/kit/empty_pane.h"
#include "ui/kit/glass_segments.h"
#include "ui/kit/hairline.h"
#include "ui/kit/kit_control_accessible.h"
#include "ui/kit/list_row_marks.h"
#include "ui/kit/outline_overlay.h"
#include "ui/kit/painted_rows_accessible.h"
#include "ui/kit/particles_backdrop.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/row_widget_accessible.h"
#include "ui/kit/segment_tabs_accessible.h"
#include "ui/kit/sheet_card.h"
#include "ui/kit/text_block.h"
#include "ui/kit/topo_map.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// tellAs() writes these properties and kitInterface() reads them back by name, so both sides must
// use the same constants.
const char* const buttonProperty = "kitTellsAsButton";
const char* const textProperty = "kitTellsAsText";
const char* const headingProperty = "kitTellsAsHeading";
const char* const alertProperty = "kitTellsAsAlert";

// These classes count as decoration without a mark; kitInterface() also accepts other widgets that
// carry one.
bool isDecoration(QObject* object)
{
    return qobject_cast<Avatar*>(object) || qobject_cast<Hairline*>(object) || qobject_cast<TopoMap*>(object)
        || qobject_cast<ParticlesBackdrop*>(object) || qobject_cast<EmptyListArt*>(object)
        || qobject_cast<EmptyCardArt*>(object) || qobject_cast<OutlineOverlay*>(object);
}

QAccessibleInterface* kitInterface(const QString&, QObject* object)
{
    // A button that lets the pointer through is another control's picture.
    if (auto* face = qobject_cast<QAbstractButton*>(object);
        face && face->testAttribute(Qt::WA_TransparentForMouseEvents))
        return new DecorationAccessible(face);
    // The kit's marks are dynamic properties; reading one searches the class's
    // declared properties first, and most views carry none.
    const bool marked = !object->dynamicPropertyNames().isEmpty();
    // These four marks are tested before the classes below, so a PlainButton marked as a heading
    // is told as a heading. Only the test for pointer-transparent buttons comes earlier and
    // overrides them. The casts rely on the properties being set on widgets alone, as tellAs()
    // does.
    if (marked && object->property(buttonProperty).toBool())
        return new KitControlAccessible(static_cast<QWidget*>(object), QAccessible::Button);
    if (marked && object->property(textProperty).toBool())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
    if (marked && object->property(headingProperty).toBool())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Heading);
    if (marked && object->property(alertProperty).toBool())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    if (auto* button = qobject_cast<PlainButton*>(object))
        return new KitControlAccessible(button, QAccessible::Button);
    if (auto* anchor = qobject_cast<DropAnchor*>(object))
        return new KitControlAccessible(anchor, QAccessible::ButtonMenu);
    if (auto* strip = qobject_cast<GlassSegments*>(object))
        return new SegmentTabsAccessible(strip);
    if (AccessibleRows* painted = AccessibleRows::of(object))
        return new PaintedRowsAccessible(static_cast<QWidget*>(object), painted);
    // The tests from here on need a widget. For an object that is none, as for a widget that
    // matches nothing below, null lets Qt look further for an interface.
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (marked && ListRowMarks::isRow(widget))
        return new RowWidgetAccessible(widget);
    if (marked && ListRowMarks::isList(widget))
        return new QAccessibleWidget(widget, QAccessible::List);
    if (qobject_cast<SheetCard*>(widget) || (marked && CardAccessible::isMarked(widget)))
        return new CardAccessible(widget);
    if (isDecoration(object) || (marked && DecorationAccessible::isMarked(widget)))
        return new DecorationAccessible(widget);
    // Painted text reads as the label it looks like.
    if (qobject_cast<TextBlock*>(widget))
        return new QAccessibleWidget(widget, QAccessible::StaticText);
    return nullptr;
}

}

void installKitAccessibility()
{
    // The initialiser of a local static runs once, so the many views that call this do not install
    // the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(kitInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

void forgetAccessibleInterface(QObject* object)
{
    // Qt keeps an interface once it is made, and this query may itself make one. Deleting it by
    // its id takes it out of that store, so the next query asks the factories anew. A pointer to
    // the old interface must not be used after this.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

namespace {

void tellAs(QWidget* view, const char* property, QAccessible::Role role)
{
    // The factory and the mark must both be in place before the query below, because that query
    // makes and keeps an interface where there is none yet. A fresh one then has the wanted role
    // and stays; one made earlier with another role, such as a plain widget's, is dropped.
    installKitAccessibility();
    view->setProperty(property, true);
    // A name set while the view was made has already made it an interface of
    // the plain widget kind, which would be kept for good.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(view); made && made->role() != role)
        forgetAccessibleInterface(view);
}

}

void tellAsButton(QWidget* view) { tellAs(view, buttonProperty, QAccessible::Button); }

void tellAsText(QWidget* view) { tellAs(view, textProperty, QAccessible::StaticText); }

void tellAsHeading(QWidget* view) { tellAs(view, headingProperty, QAccessible::Heading); }

void tellAsAlert(QWidget* view) { tellAs(view, alertProperty, QAccessible::AlertMessage); }
