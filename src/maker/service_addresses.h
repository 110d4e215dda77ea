#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Where the remote services live. Each is a build setting; an environment
// variable of the same name replaces it (tests and the demo point them at a
// stand-in). Only https addresses, or plain http on this machine's loopback,
// are taken; anything else counts as no address, and a feature without its
// address shows as unavailable instead of failing.

// The maker's web service, with a trailing "/": "flags.json", "api/feedback"
// and "docs/<page>" are read from under it. QUILLMORE_SERVICE_ROOT.
std::optional<QUrl> serviceRoot();
// GitHub's status page, with a trailing "/": "api/v2/summary.json" is read
// from under it. QUILLMORE_STATUS_ROOT; GitHub's own page by default.
std::optional<QUrl> statusRoot();
// The release feed. QUILLMORE_FEED_URL.
std::optional<QUrl> feedAddress();
// The address feedback goes to by mail; empty without one.
// QUILLMORE_FEEDBACK_EMAIL.
QString feedbackEmail();

// The address for a value (an environment variable's, else the build's), or
// none when it is empty or not https (or http on loopback). `folder` adds a
// trailing "/". Pure.
std::optional<QUrl> acceptedServiceAddress(const QString& value, bool folder);
