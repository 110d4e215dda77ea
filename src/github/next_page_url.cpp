#include "github/next_page_url.h"

std::optional<QUrl> nextPageURL(const QByteArray& link)
{
    for (const QByteArray& piece : link.split(',')) {
        if (piece.isEmpty() || !piece.contains("rel=\"next\""))
            continue;
        const qsizetype open = piece.indexOf('<');
        const qsizetype close = piece.indexOf('>');
        if (open < 0 || close < 0 || close < open)
            continue;
        const QUrl url = QUrl::fromEncoded(piece.mid(open + 1, close - open - 1), QUrl::StrictMode);
        if (url.isEmpty() || !url.isValid())
            return std::nullopt;
        return url;
    }
    return std::nullopt;
}
