#pragma once

#include <QString>
#include <QStringList>

// An agent's answer with its "next:" lines taken out.
struct NextStepSplit {
    QString text; // the other lines, joined, trimmed of blank space at both ends
    QStringList steps; // at most two, each starting with a capital letter
};

// Removes every line that starts with "next:" (in any case, once the spaces
// and tabs around it and then the markdown marks ` * _ around that are
// trimmed); the text after it of the first two such lines that hold any
// becomes a step. A list item ("- next:", "* next:") is not such a line. Pure.
NextStepSplit parseNextStep(const QString& answer);

// `text` with white space and the characters of `marks` trimmed at both ends.
QString trimmedOf(const QString& text, QStringView marks);
