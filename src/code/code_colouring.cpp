/*
 * Splits a line of code into coloured runs and remembers the result by the line's text.
 * highlightedCodeLine asks the cache first and calls tokenizeCodeLine only on a miss, then stores
 * the runs. The tokenizer walks the line through Characters, which counts in user-perceived
 * characters, and turns positions back into UTF-16 offsets only when it writes a run. The cache
 * pairs a hash map with a list in order of use; each entry keeps its place in that list, so the
 * two must always change together.
 */
#include "code/code_colouring.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace {

using Word = std::u16string_view;

// The views point at string literals, which live as long as the program, so the set owns no text.
// Matching is exact, case included: "If" is no keyword.
const std::unordered_set<Word>& codeKeywords()
{
    static const std::unordered_set<Word> words{u"package", u"import", u"func", u"return", u"if", u"else", u"for",
        u"range", u"var", u"const", u"type", u"struct", u"interface", u"map", u"chan", u"go", u"defer", u"switch",
        u"case", u"default", u"break", u"continue", u"nil", u"true", u"false", u"let", u"class", u"enum", u"def",
        u"self", u"fn", u"pub", u"use", u"mod", u"impl", u"match", u"export", u"from", u"async", u"await", u"new",
        u"this", u"null", u"undefined", u"while", u"do", u"in", u"of", u"try", u"catch", u"throw", u"throws", u"guard",
        u"extension", u"protocol", u"static", u"private", u"public"};
    return words;
}

// Below the combining marks every UTF-16 unit is a character of its own.
bool isPlainUnit(QChar c) { return c.unicode() < 0x300 && c != u'\n'; }

// The line as a list of user-perceived characters: where each one starts.
// Plain text, nearly every line of code, needs no boundary search.
class Characters {
public:
    explicit Characters(const QString& text)
        : m_text(text)
    {
        // One unit outside the plain range sends the whole line to the boundary finder. The line
        // feed is kept out of that range because a carriage return and a line feed form one
        // character together.
        m_plain = std::all_of(text.begin(), text.end(), isPlainUnit);
        if (m_plain)
            return;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        // The boundary at the text's end is not stored, so m_starts has exactly one entry per
        // character.
        for (qsizetype at = 0; at != -1 && at < text.size(); at = finder.toNextBoundary())
            m_starts.append(at);
    }

    qsizetype count() const { return m_plain ? m_text.size() : m_starts.size(); }
    // Any index from count() on maps to the text's size. That lets start(i + 1) - start(i) measure
    // the last character too, and lets a run end at count().
    qsizetype start(qsizetype i) const { return i >= count() ? m_text.size() : m_plain ? i : m_starts[i]; }
    // The character is exactly `c`, without marks.
    bool is(qsizetype i, char16_t c) const
    {
        // The length test turns away a base with marks: a quote followed by a combining accent
        // closes no string. An index past the end is simply false, so callers may look one
        // character ahead.
        return i < count() && m_text[start(i)] == c && start(i + 1) - start(i) == 1;
    }
    // Unlike is(), this reads the text without a range check: `i` must be below count(), for
    // isNumber and isLetter as well.
    char32_t firstScalar(qsizetype i) const
    {
        const qsizetype at = start(i);
        const QChar c = m_text[at];
        if (c.isHighSurrogate() && at + 1 < m_text.size() && m_text[at + 1].isLowSurrogate())
            return QChar::surrogateToUcs4(c, m_text[at + 1]);
        return c.unicode();
    }
    bool isNumber(qsizetype i) const { return QChar::isNumber(firstScalar(i)); }
    bool isLetter(qsizetype i) const { return QChar::isLetter(firstScalar(i)); }

private:
    // Only a reference: the line must outlive this object.
    const QString& m_text;
    bool m_plain = true;
    QList<qsizetype> m_starts;
};

bool isQuote(const Characters& chars, qsizetype i)
{
    return chars.is(i, u'"') || chars.is(i, u'\'') || chars.is(i, u'`');
}

// Whether the line's first character past its leading blanks (space
// separators and tabs) is "#".
bool firstNonBlankIsHash(const QString& line)
{
    for (const QChar c : line) {
        if (c == u'\t' || c.category() == QChar::Separator_Space)
            continue;
        return c == u'#';
    }
    return false;
}

// Where the string opened at `open` ends: after its closing quote, or at
// the line's end.
qsizetype stringEnd(const Characters& chars, qsizetype open)
{
    // Expects a quote at `open`; whatever is neither of the first two is taken for a backtick.
    const char16_t quote = chars.is(open, u'"') ? u'"' : chars.is(open, u'\'') ? u'\'' : u'`';
    qsizetype i = open + 1;
    while (i < chars.count()) {
        if (chars.is(i, quote))
            return i + 1;
        // A backslash takes the next character with it. In "a\"b" the scan goes from 2 to 4, past
        // the escaped quote, finds the closing one at 5 and returns 6.
        i += chars.is(i, u'\\') ? 2 : 1;
    }
    // Not `i`, which a backslash at the very end of the line pushes one past the count.
    return chars.count();
}

}

std::optional<QColor> codeTokenColour(CodeToken token)
{
    static const QColor keyword(255, 122, 178);
    static const QColor number(217, 201, 124);
    static const QColor string(252, 106, 93);
    static const QColor comment(142, 142, 147);
    switch (token) {
    case CodeToken::keyword:
        return keyword;
    case CodeToken::number:
        return number;
    case CodeToken::string:
        return string;
    case CodeToken::comment:
        return comment;
    case CodeToken::plain:
        break;
    }
    return std::nullopt;
}

// Each round takes at least one character and appends a run from `i` to `end`, so the loop ends
// and the runs join up to the whole line without gaps. For "x = 42 // n" the number is the run at
// 4 with length 2, and the comment starts at 7 with length 4. Characters that fit no other case
// become plain runs of their own.
ColouredLine tokenizeCodeLine(const QString& line)
{
    ColouredLine out{line, {}};
    const Characters chars(line);
    const qsizetype count = chars.count();
    const auto append = [&](qsizetype from, qsizetype to, CodeToken token) {
        out.runs.append(CodeRun{qint32(chars.start(from)), qint32(chars.start(to) - chars.start(from)), token});
    };
    const auto isWordPart = [&](qsizetype k) { return chars.isLetter(k) || chars.isNumber(k) || chars.is(k, u'_'); };
    bool hashOpensComment = false;
    bool hashChecked = false;
    qsizetype i = 0;
    while (i < count) {
        // Quoted text is consumed whole further down, so slashes inside a string are never seen
        // here.
        if (chars.is(i, u'/') && chars.is(i + 1, u'/')) {
            append(i, count, CodeToken::comment);
            break;
        }
        if (chars.is(i, u'#') && (i == 0 || chars.is(i - 1, u' '))) {
            // The answer is the same for the entire line, so it is worked out at the first
            // candidate and reused. In "x # y" the first non-blank is "x", and the "#" stays
            // plain.
            if (!hashChecked) {
                hashOpensComment = firstNonBlankIsHash(line);
                hashChecked = true;
            }
            if (hashOpensComment) {
                append(i, count, CodeToken::comment);
                break;
            }
        }
        qsizetype end = i + 1;
        CodeToken token = CodeToken::plain;
        if (isQuote(chars, i)) {
            end = stringEnd(chars, i);
            token = CodeToken::string;
        } else if (chars.isNumber(i)) {
            // Letters end a number: "0xFF" becomes the number "0" and the word "xFF".
            while (end < count && (chars.isNumber(end) || chars.is(end, u'.') || chars.is(end, u'_')))
                ++end;
            token = CodeToken::number;
        } else if (chars.isLetter(i) || chars.is(i, u'_')) {
            while (end < count && isWordPart(end))
                ++end;
            const qsizetype from = chars.start(i);
            // Looks into the line's own buffer, so the lookup copies no text.
            const Word word(reinterpret_cast<const char16_t*>(line.utf16()) + from, size_t(chars.start(end) - from));
            token = codeKeywords().contains(word) ? CodeToken::keyword : CodeToken::plain;
        }
        append(i, end, token);
        i = end;
    }
    return out;
}

CodeLineCache::CodeLineCache()
{
    // Buckets for the whole limit up front, so no insertion rehashes them all.
    m_entries.reserve(size_t(codeLineCacheLimit) + 1);
}

// The pointer stays good until the entry is evicted, so copy the runs before the next insert.
const QList<CodeRun>* CodeLineCache::find(const QString& line)
{
    const auto found = m_entries.find(line);
    if (found == m_entries.end())
        return nullptr;
    // Splicing moves the list node itself, so the iterator kept in the entry remains valid.
    m_uses.splice(m_uses.begin(), m_uses, found->second.use);
    return &found->second.runs;
}

void CodeLineCache::insert(const QString& line, const QList<CodeRun>& runs)
{
    // Without this a repeated line would get a second node in m_uses that no entry refers to.
    if (m_entries.contains(line))
        return;
    if (size() >= codeLineCacheLimit) {
        // Erase before pop: the key is read from the very node that pop_back destroys.
        m_entries.erase(m_uses.back());
        m_uses.pop_back();
    }
    m_uses.push_front(line);
    // The node has to be at the front already, as the entry stores its iterator.
    m_entries.emplace(line, Entry{runs, m_uses.begin()});
}

namespace {

CodeLineCache& cache()
{
    static CodeLineCache lines;
    return lines;
}

}

// Handed out as const, so outsiders can ask for size and contents but can't reorder or fill the
// cache.
const CodeLineCache& codeLineCache() { return cache(); }

ColouredLine highlightedCodeLine(const QString& line)
{
    CodeLineCache& lines = cache();
    if (const QList<CodeRun>* runs = lines.find(line))
        return ColouredLine{line, *runs};
    ColouredLine coloured = tokenizeCodeLine(line);
    lines.insert(coloured.text, coloured.runs);
    return coloured;
}
