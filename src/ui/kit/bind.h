#pragma once

#include "core/change_coalescer.h"

#include <QObject>

#include <initializer_list>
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

// Runs `apply` once after every coalesced change of `changes` that touches one
// of the flags in `parts`, for as long as `view` lives.
template <class Parts, class Apply>
QMetaObject::Connection watch(QObject* view, ChangeCoalescer& changes, Parts parts, Apply apply)
{
    const ChangeCoalescer::Flags wanted = ChangeCoalescer::flagsOf(parts);
    return QObject::connect(
        &changes, &ChangeCoalescer::changed, view, [wanted, apply = std::move(apply)](ChangeCoalescer::Flags flags) {
            if (flags & wanted)
                apply();
        });
}

// Binds a view to the parts of a state object it shows: `apply` runs now, then
// once after every coalesced change that touches one of the flags in `parts`.
template <class Parts, class Apply>
QMetaObject::Connection bind(QObject* view, ChangeCoalescer& changes, Parts parts, Apply apply)
{
    apply();
    return watch(view, changes, parts, std::move(apply));
}

// One part of one state object a view shows, for the `bind` below.
struct ChangeSource {
    template <class Parts>
    ChangeSource(ChangeCoalescer& changes, Parts parts)
        : changes(changes)
        , parts(ChangeCoalescer::flagsOf(parts))
    {
    }
    ChangeCoalescer& changes;
    ChangeCoalescer::Flags parts;
};

// Binds a view drawn from several state objects: `apply` runs now, then once
// after each turn in which any of `sources` changed, however many of them did
// (one turn after theirs). Returns the view's own coalescer, which other
// signals may note (any flag) to ask for the same redraw.
template <class Apply>
ChangeCoalescer& bind(QObject* view, std::initializer_list<ChangeSource> sources, Apply apply)
{
    auto* merged = new ChangeCoalescer(view);
    for (const ChangeSource& source : sources)
        watch(merged, source.changes, source.parts, [merged] { merged->note(ChangeCoalescer::Flags(1)); });
    bind(view, *merged, ~ChangeCoalescer::Flags(0), std::move(apply));
    return *merged;
}
