#pragma once

#include "agents/mission.h"

#include <QList>
#include <QString>

#include <optional>
#include <ostream>

// A mission's log lines as tests compare them: kind, text and plain wording,
// without the id and time every line gets.
struct LoggedLine {
    Mission::Line::Kind kind;
    QString text;
    std::optional<QString> plain{};
    friend bool operator==(const LoggedLine&, const LoggedLine&) = default;
};

inline void PrintTo(const LoggedLine& line, std::ostream* os)
{
    *os << Mission::Line::word(line.kind).toStdString() << " \"" << line.text.toStdString() << '"';
    if (line.plain)
        *os << " (" << line.plain->toStdString() << ')';
}

inline QList<LoggedLine> loggedLines(const QList<Mission::Line>& log)
{
    QList<LoggedLine> lines;
    for (const Mission::Line& line : log)
        lines.append({line.kind, line.text, line.plain});
    return lines;
}
