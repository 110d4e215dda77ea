#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>

// The address of the first entry of a "Link" field that names rel="next"
// (case-sensitive), taken from between its "<" and ">". The first such entry
// ends the search: when its address is no valid URL, there is no value.
std::optional<QUrl> nextPageURL(const QByteArray& link);
