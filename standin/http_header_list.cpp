/*
 * Looks up header fields by scanning the list from the front and ignoring case, so repeated fields
 * are met in the order they were sent.
 */
#include "http_header_list.h"

QByteArray headerValue(const HttpHeaderList& headers, QByteArrayView name)
{
    for (const auto& [key, value] : headers) {
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QList<QByteArray> headerValues(const HttpHeaderList& headers, QByteArrayView name)
{
    QList<QByteArray> values;
    for (const auto& [key, value] : headers) {
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values;
}

// True also for a field with an empty value, which headerValue() alone makes hard to tell from an
// absent one.
bool hasHeader(const HttpHeaderList& headers, QByteArrayView name)
{
    for (const auto& header : headers) {
        if (name.compare(header.first, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
