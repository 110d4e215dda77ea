#pragma once

#include <QString>

// The standard reason phrase of an HTTP status in lower case ("not found",
// "bad gateway"), used to word a failure whose reply says nothing itself; for
// a code without a standard phrase, the phrase of its class ("client error").
// Status 0 (no HTTP reply) reads "no response".
QString httpReasonPhrase(int status);
