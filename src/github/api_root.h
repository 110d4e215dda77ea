#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The address the client's requests go to, and with them the sign-in token.
// The environment variable QUILLMORE_API_ROOT replaces GitHub's public API
// root (tests and the demo point it at a stand-in), but only with an address
// the token may travel to: https anywhere, or plain http on this machine's
// loopback (127.0.0.1, ::1, localhost), where it never crosses a network.

// The API root for a value of QUILLMORE_API_ROOT, with a trailing "/": the
// public root for an empty value; the value itself when it is an absolute
// https address, or http to a loopback host, with no user name, password,
// query or fragment; no value for anything else. Pure.
std::optional<QUrl> acceptedApiRoot(const QByteArray& value);

// Why a refused QUILLMORE_API_ROOT stops every request: the text of the
// GitHubError those requests fail with.
QString apiRootRefusal();
