#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QUrl>

#include <optional>

// The address of the first entry of a "Link" field that names rel="<rel>"
// (case-sensitive), taken from between its "<" and ">". The first such entry
// ends the search: when its address is no valid URL, there is no value.
std::optional<QUrl> linkedPageURL(const QByteArray& link, QByteArrayView rel);
// The rel="next" address.
std::optional<QUrl> nextPageURL(const QByteArray& link);
