#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <utility>

// HTTP header fields in the order they were sent; a name may repeat. Names are
// compared without regard to case, as HTTP says.
using HttpHeaderList = QList<std::pair<QByteArray, QByteArray>>;

// The first value of the named field, or a null QByteArray when it is absent.
QByteArray headerValue(const HttpHeaderList& headers, QByteArrayView name);

// Every value of the named field, in order.
QList<QByteArray> headerValues(const HttpHeaderList& headers, QByteArrayView name);

bool hasHeader(const HttpHeaderList& headers, QByteArrayView name);
