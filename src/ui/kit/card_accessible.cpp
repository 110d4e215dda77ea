/*
 * Presents a marked widget to assistive technology as a group or a dialog. The mark is a dynamic
 * property on the widget: `markAsCard` writes it, and the role and the modal state are read from
 * it. A card without a name of its own borrows one from its contents.
 */
#include "ui/kit/card_accessible.h"

#include "ui/kit/kit_accessibility.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* cardMark = "kitAccessibleCard";

// The first text shown under `parent`, depth first.
QString firstText(QAccessibleInterface* parent)
{
    for (int index = 0, count = parent->childCount(); index < count; ++index) {
        QAccessibleInterface* child = parent->child(index);
        if (!child || child->state().invisible)
            continue;
        // A static text whose name is blank after trimming is passed over, and the search goes on
        // with its next sibling; other roles are searched inside.
        if (child->role() == QAccessible::StaticText) {
            if (const QString name = child->text(QAccessible::Name).simplified(); !name.isEmpty())
                return name;
        } else if (const QString inner = firstText(child); !inner.isEmpty()) {
            return inner;
        }
    }
    return {};
}

}

CardAccessible::CardAccessible(QWidget* card)
    : QAccessibleWidget(card, isModal(card) ? QAccessible::Dialog : QAccessible::Grouping)
{
}

void CardAccessible::markAsCard(QWidget* card, bool modal)
{
    installKitAccessibility();
    card->setProperty(cardMark, modal ? QStringLiteral("modal") : QStringLiteral("card"));
    // The role is fixed in the constructor, so an interface made before the mark would keep the
    // old one.
    forgetAccessibleInterface(card);
}

bool CardAccessible::isMarked(const QWidget* widget) { return widget->property(cardMark).isValid(); }

bool CardAccessible::isModal(const QWidget* card)
{
    return card->property(cardMark).toString() == QLatin1String("modal");
}

QString CardAccessible::text(QAccessible::Text t) const
{
    // A name of the card's own wins; kinds of text other than the name are returned as they are,
    // even when empty.
    const QString own = QAccessibleWidget::text(t);
    if (t != QAccessible::Name || !own.isEmpty())
        return own;
    return firstText(const_cast<CardAccessible*>(this));
}

QAccessible::State CardAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = isModal(widget());
    return state;
}
