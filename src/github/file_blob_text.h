#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct GHFileBlob;

// The bytes of a contents reply, when GitHub sent them as Base64; characters
// outside the Base64 alphabet (GitHub's line breaks) are skipped. Nothing for
// another encoding, a missing content or undecodable Base64. Any thread.
std::optional<QByteArray> fileBlobBytes(const GHFileBlob& blob);

// The text of a contents reply, when GitHub sent it as Base64 of valid UTF-8;
// characters outside the Base64 alphabet (GitHub's line breaks) are skipped.
// Nothing for another encoding (a file too large to be inlined), a missing
// content, undecodable Base64 or bytes that are not UTF-8. Any thread.
std::optional<QString> fileBlobText(const GHFileBlob& blob);
