#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// The one ISO 8601 form the program reads and writes: UTC, whole seconds and
// the zone letter Z ("2025-03-01T09:30:00Z"). Qt's own ISO parsing accepts far
// more, so stored files go through these two functions only.
namespace IsoDate {

// Nothing for any other form (fractions, offsets, missing Z, out-of-range fields).
std::optional<QDateTime> parse(QStringView text);

// Fractions of a second are dropped.
QString format(const QDateTime& date);

}

// Reads an internet date-time: "2025-03-01T09:30:00" and a zone, "Z" or an
// offset such as "+02:00". Fractions of a second, missing zones and any other
// form give nothing.
std::optional<QDateTime> isoDateParser(QStringView text);
