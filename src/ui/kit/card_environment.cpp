/*
 * Passes layout hints down the widget tree and news about self-drawn cards up it, with dynamic
 * properties as the shared store. `set` writes two values on a holder, and views find them by
 * walking up their parents. In the other direction, a marked screen's event filter posts an event
 * to each ancestor when it shows or hides, and they can then ask `ownsCards` again.
 */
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

// Tells the ancestors of a view that draws its own cards when it shows or
// hides; posted, so a screen being built or torn down is read once it settled.
class OwnsCardsWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    // Returns false so that the screen still handles its own show and hide events.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            for (QWidget* at = static_cast<QWidget*>(watched)->parentWidget(); at; at = at->parentWidget())
                QCoreApplication::postEvent(
                    at, new QEvent(static_cast<QEvent::Type>(CardEnvironment::ownsCardsChangedEvent())));
        }
        return false;
    }
};

// The walk starts at the view itself, and the closest widget with the property decides, even when
// its value is false.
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
    // The last test matters on a first call: values that match an outer holder's are still stored,
    // so this holder no longer follows the outer one.
    if (nearest(holder, tightKey) == tight && nearest(holder, rightmostKey) == rightmost
        && holder->property(tightKey).isValid())
        return;
    holder->setProperty(tightKey, tight);
    holder->setProperty(rightmostKey, rightmost);
    // Both values are stored before the events go out, and `sendEvent` delivers at once, so a
    // handler reads the new pair. The holder itself gets no event.
    for (QWidget* view : holder->findChildren<QWidget*>()) {
        QEvent changed(static_cast<QEvent::Type>(changedEvent()));
        QCoreApplication::sendEvent(view, &changed);
    }
}

bool tight(const QWidget* view) { return nearest(view, tightKey); }

bool rightmost(const QWidget* view) { return nearest(view, rightmostKey); }

int changedEvent()
{
    static const int type = QEvent::registerEventType();
    return type;
}

void markOwnsCards(QWidget* screen)
{
    screen->setProperty(ownsCardsKey, true);
    screen->installEventFilter(new OwnsCardsWatch(screen));
}

bool ownsCards(const QWidget* screen)
{
    if (screen->property(ownsCardsKey).toBool())
        return true;
    // A part the screen keeps hidden (its split while an idle view shows) draws nothing.
    const QList<QWidget*> views = screen->findChildren<QWidget*>();
    // `isVisibleTo` leaves out whether the screen itself is showing, so the answer also holds
    // before it first appears.
    return std::any_of(views.cbegin(), views.cend(),
        [screen](const QWidget* v) { return v->property(ownsCardsKey).toBool() && v->isVisibleTo(screen); });
}

int ownsCardsChangedEvent()
{
    static const int type = QEvent::registerEventType();
    return type;
}
}
