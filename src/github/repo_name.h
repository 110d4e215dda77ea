#pragma once

#include <QString>

// Checks on repository names that come from outside (links, typed text,
// notifications, the environment) before they become part of a request path.
// The client encodes every path segment; what it cannot tell is whether a
// segment is a name at all, so "." and ".." would still walk the API's paths.

// A single path segment that can be a name: not empty, not "." or "..", and
// without "/" or "\".
bool isNameSegment(const QString& segment);

// "owner/name" where both halves are name segments.
bool isFullName(const QString& fullName);
