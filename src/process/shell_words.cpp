/*
 * Cuts a text into words in a single pass over its characters, and quotes one word so that such a
 * cut gives it back whole.
 */
#include "process/shell_words.h"

#include <optional>

QStringList splitShellWords(const QString& text)
{
    QStringList words;
    QString word;
    std::optional<QChar> quote;
    bool escaped = false;
    // Tells an empty word from no word at all: a '' b gives three words, the middle one empty,
    // while a run of spaces adds none.
    bool started = false;

    for (const QChar c : text) {
        if (escaped) {
            word += c;
            escaped = false;
            continue;
        }
        if (c == QLatin1Char('\\') && quote != QLatin1Char('\'')) {
            escaped = true;
            started = true;
            continue;
        }
        if (quote) {
            if (c == *quote)
                quote.reset();
            else
                word += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            started = true;
        } else if (!c.isSpace()) {
            word += c;
            started = true;
        } else if (started) {
            words << word;
            word.clear();
            started = false;
        }
    }
    if (started)
        words << word;
    return words;
}

QString singleQuoted(const QString& word)
{
    QString inner = word;
    // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
    inner.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}
