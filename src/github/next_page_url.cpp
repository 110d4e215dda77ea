/*
 * Splits a "Link" field at its commas and takes the address from the first usable piece with the
 * wanted rel.
 */
#include "github/next_page_url.h"

std::optional<QUrl> linkedPageURL(const QByteArray& link, QByteArrayView rel)
{
    // The closing quote is part of the search text, so "next" doesn't match rel="nextpage".
    const QByteArray named = "rel=\"" + rel.toByteArray() + '"';
    for (const QByteArray& piece : link.split(',')) {
        if (piece.isEmpty() || !piece.contains(named))
            continue;
        const qsizetype open = piece.indexOf('<');
        const qsizetype close = piece.indexOf('>');
        // A piece without a proper "<...>" pair is passed over and the search goes on.
        if (open < 0 || close < 0 || close < open)
            continue;
        const QUrl url = QUrl::fromEncoded(piece.mid(open + 1, close - open - 1), QUrl::StrictMode);
        if (url.isEmpty() || !url.isValid())
            return std::nullopt;
        return url;
    }
    return std::nullopt;
}

std::optional<QUrl> nextPageURL(const QByteArray& link) { return linkedPageURL(link, "next"); }
