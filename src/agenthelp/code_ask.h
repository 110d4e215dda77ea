#pragma once

#include "records/line_span.h"

#include <QString>
#include <QUuid>

// The last question asked about selected lines of one repository's file in
// the Code view, and the code mission that received it. The answer card shows
// that mission's log from `logStart` on, under the last asked line.
struct CodeAsk {
    QString path; // inside the repository, as the selection gave it
    LineSpan lines;
    QString question; // as typed, without the excerpt and the instructions
    QUuid mission;
    qsizetype logStart = 0; // log lines the mission had when the question went

    friend bool operator==(const CodeAsk&, const CodeAsk&) = default;
};

// What a Code view hands over with a question: the file, the lines and their
// text joined by line feeds.
struct CodeSelection {
    QString path;
    LineSpan lines;
    QString code;

    friend bool operator==(const CodeSelection&, const CodeSelection&) = default;
};
