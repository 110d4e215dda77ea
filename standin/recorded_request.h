#pragma once

#include "http_header_list.h"

#include <QByteArray>
#include <QString>
#include <QUrlQuery>

// One request as the GitHub stand-in received it. A plain value; copies are
// independent of the stand-in.
struct RecordedRequest {
    QByteArray method; // "GET", "POST", ...
    QString path; // as on the request line (percent-encoding untouched), without the query
    QByteArray rawQuery; // after "?", undecoded; empty when there was none
    HttpHeaderList headers; // in arrival order
    QByteArray body;

    // Header lookup by case-insensitive name; a null QByteArray when absent.
    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
    bool hasHeader(QByteArrayView name) const { return ::hasHeader(headers, name); }
    // The query item's value, percent-decoded; empty when absent.
    QString queryItem(const QString& name) const
    {
        return QUrlQuery(QString::fromUtf8(rawQuery)).queryItemValue(name, QUrl::FullyDecoded);
    }
};
