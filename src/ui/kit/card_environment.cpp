#include "ui/kit/card_environment.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

const char* const tightKey = "quillmore.tight";
const char* const rightmostKey = "quillmore.rightmost";
const char* const ownsCardsKey = "quillmore.ownsCards";

bool nearest(const QWidget* view, const char* key)
{
    for (const QWidget* at = view; at; at = at->parentWidget()) {
        const QVariant value = at->property(key);
        if (value.isValid())
            return value.toBool();
    }
    return false;
}

}

namespace CardEnvironment {

void set(QWidget* holder, bool tight, bool rightmost)
{
    if (nearest(holder, tightKey) == tight && nearest(holder, rightmostKey) == rightmost
        && holder->property(tightKey).isValid())
        return;
    holder->setProperty(tightKey, tight);
    holder->setProperty(rightmostKey, rightmost);
    for (QWidget* view : holder->findChildren<QWidget*>()) {
        QEvent changed(static_cast<QEvent::Type>(changedEvent()));
        QCoreApplication::sendEvent(view, &changed);
    }
}

bool tight(const QWidget* view)
{
    return nearest(view, tightKey);
}

bool rightmost(const QWidget* view)
{
    return nearest(view, rightmostKey);
}

int changedEvent()
{
    static const int type = QEvent::registerEventType();
    return type;
}

void markOwnsCards(QWidget* screen)
{
    screen->setProperty(ownsCardsKey, true);
}

bool ownsCards(const QWidget* screen)
{
    if (screen->property(ownsCardsKey).toBool())
        return true;
    const QList<QWidget*> views = screen->findChildren<QWidget*>();
    return std::any_of(views.cbegin(), views.cend(), [](const QWidget* v) { return v->property(ownsCardsKey).toBool(); });
}

}
