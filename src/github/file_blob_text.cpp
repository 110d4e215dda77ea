/*
 * Decodes a contents reply in two stages, Base64 to bytes and bytes to text, each giving nothing
 * when it fails.
 */
#include "github/file_blob_text.h"

#include "github/gh_content.h"

#include <QByteArray>
#include <QStringDecoder>

std::optional<QByteArray> fileBlobBytes(const GHFileBlob& blob)
{
    if (blob.encoding != QStringLiteral("base64") || !blob.content)
        return std::nullopt;
    QByteArray base64;
    // Filtered first because the strict decoding below gives up at a foreign character, even a
    // line break.
    for (const QChar c : *blob.content) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+' || u == u'/'
            || u == u'=')
            base64.append(char(u));
    }
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<QString> fileBlobText(const GHFileBlob& blob)
{
    const std::optional<QByteArray> bytes = fileBlobBytes(blob);
    if (!bytes)
        return std::nullopt;
    // Stateless makes a sequence cut off at the end an error instead of holding it back for more
    // input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}
