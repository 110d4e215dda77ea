#pragma once

#include <QString>

// The text as a GraphQL string literal, quotes included, for the few places
// a value must sit in the document itself (a repository named in an aliased
// query). Everything else travels as a variable. JSON's string escapes are
// valid GraphQL, so the text is written as JSON writes it: no quote,
// backslash, line break or control character can end the literal early.
QString graphQLLiteral(const QString& text);
