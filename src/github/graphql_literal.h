#pragma once

#include <QString>

// The text as a GraphQL string literal, quotes included, with JSON's escapes
// (which GraphQL reads the same way). Any text; never fails.
QString graphQLLiteral(const QString& text);
