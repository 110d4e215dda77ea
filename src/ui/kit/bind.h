#pragma once

#include "core/change_coalescer.h"

#include <QObject>

#include <utility>

// Binds a view to one observable property: `apply` runs now, then again after
// every `changed` signal of `source`. The connection has `view` as its context,
// so it ends when the view is destroyed. GUI thread.
template <class Source, class Signal, class Apply>
QMetaObject::Connection bind(QObject* view, Source* source, Signal changed, Apply apply)
{
    apply();
    return QObject::connect(source, changed, view, std::move(apply));
}

// Binds a view to the parts of a state object it shows: `apply` runs now, then
// once after every coalesced change that touches one of the flags in `parts`.
template <class Parts, class Apply>
QMetaObject::Connection bind(QObject* view, ChangeCoalescer& changes, Parts parts, Apply apply)
{
    apply();
    const ChangeCoalescer::Flags wanted = ChangeCoalescer::flagsOf(parts);
    return QObject::connect(&changes, &ChangeCoalescer::changed, view,
        [wanted, apply = std::move(apply)](ChangeCoalescer::Flags flags) {
            if (flags & wanted)
                apply();
        });
}
