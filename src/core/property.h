#pragma once

#include "core/change_coalescer.h"

#include <QObject>

#include <concepts>

// The one rule of observed properties: a write stores the value; it counts as
// a change unless the type has equality and the value equals the one held.
// Types without equality (function objects) change on every write. Returns
// whether it changed.
template <class T>
bool storeProperty(T& member, const T& value)
{
    if constexpr (std::equality_comparable<T>) {
        if (member == value) {
            member = value;
            return false;
        }
    }
    member = value;
    return true;
}

// A change emits the property's own signal. GUI thread, like the objects
// using it.
template <class Object, class T>
bool assignProperty(Object* object, T& member, const T& value, void (Object::*signal)())
{
    if (!storeProperty(member, value))
        return false;
    Q_EMIT(object->*signal)();
    return true;
}

// A change emits the property's own signal and notes `part` on the object's
// coalesced change.
template <class Object, class T, class Part>
bool assignProperty(
    Object* object, T& member, const T& value, void (Object::*signal)(), ChangeCoalescer& changes, Part part)
{
    if (!assignProperty(object, member, value, signal))
        return false;
    changes.note(part);
    return true;
}

// A property without a signal of its own: a change only notes `part` on the
// object's coalesced change.
template <class T, class Part>
bool assignProperty(T& member, const T& value, ChangeCoalescer& changes, Part part)
{
    if (!storeProperty(member, value))
        return false;
    changes.note(part);
    return true;
}
