#pragma once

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
