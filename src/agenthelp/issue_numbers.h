#pragma once

#include <QList>
#include <QString>

// The issue and pull-request numbers an agent's answer names ("#12"), in order
// of first appearance, without repeats, at most six. A "#" counts at the start
// of a line or after white space, "(" or "["; it is followed by one to seven
// digits that end at a word boundary. Fenced blocks (between lines that begin
// with "```" once spaces and tabs are trimmed) and inline code spans are
// skipped; a fence that is never closed hides every later line. Pure.
QList<qint64> issueNumbersIn(const QString& text);
