#pragma once

#include <QObject>

#include <concepts>

// The one rule of observed properties: a write stores the value; it emits the
// property's change signal unless the type has equality and the value equals
// the one held. Types without equality (function objects) notify on every
// write. Returns whether it emitted. GUI thread, like the objects using it.
template <class Object, class T>
bool assignProperty(Object* object, T& member, const T& value, void (Object::*signal)())
{
    if constexpr (std::equality_comparable<T>) {
        if (member == value) {
            member = value;
            return false;
        }
    }
    member = value;
    Q_EMIT(object->*signal)();
    return true;
}
