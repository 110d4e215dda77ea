// The bytes an edit commits: the file's byte-order mark, its line breaks and
// its final newline (or none) kept; only the lines the edit touched differ.

#include "code/edited_bytes.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <random>
#include <utility>

namespace {
namespace edited_bytes_test {

TEST(EditedBytes, KeepsTheFilesMarksOnEveryLineTheEditLeftAlone)
{
    struct Case {
        const char* name;
        QByteArray original;
        QString edited;
        QByteArray committed;
    };
    const Case cases[] = {
        {"LF file, one line changed", "one\ntwo\nthree\n", "one\ntwo!\nthree\n", "one\ntwo!\nthree\n"},
        {"CR LF file, one line changed", "one\r\ntwo\r\nthree\r\n", "one\ntwo!\nthree\n", "one\r\ntwo!\r\nthree\r\n"},
        {"mixed: the odd line kept, a changed one takes the dominant break", "a\r\nb\nc\r\nd\r\n", "a\nb\nC\nd\n",
            "a\r\nb\nC\r\nd\r\n"},
        {"mixed: a changed odd line takes the dominant break", "a\r\nb\nc\r\n", "a\nB\nc\n", "a\r\nB\r\nc\r\n"},
        {"an old Mac break kept", "a\rb\r\nc\r\nd\r\n", "a\nb\nc\nD\n", "a\rb\r\nc\r\nD\r\n"},
        {"a byte-order mark kept", "\xEF\xBB\xBFtitle\r\nbody\r\n", "title\nbody!\n", "\xEF\xBB\xBFtitle\r\nbody!\r\n"},
        {"no final newline stays without", "a\r\nb", "a\nB", "a\r\nB"},
        {"a final newline added", "a\r\nb", "a\nb\n", "a\r\nb\r\n"},
        {"a final newline removed", "a\r\nb\r\n", "a\nb", "a\r\nb"},
        {"a line added", "a\r\nb\r\n", "a\nnew\nb\n", "a\r\nnew\r\nb\r\n"},
        {"a line added after a last line without newline", "a\r\nb", "a\nb\nc", "a\r\nb\r\nc"},
        {"a line deleted", "a\r\nb\nc\r\nd\r\n", "a\nc\nd\n", "a\r\nc\r\nd\r\n"},
        {"two edits apart keep the lines between", "1\r\n2\n3\r\n4\n5\r\n6\r\n7\r\n", "1\nX\n3\n4\nY\n6\n7\n",
            "1\r\nX\r\n3\r\n4\nY\r\n6\r\n7\r\n"},
        {"a tie of breaks takes LF", "a\r\nb\n", "a\nb\nc\n", "a\r\nb\nc\n"},
        {"an empty file takes LF", "", "a\nb\n", "a\nb\n"},
        {"everything removed",
            "\xEF\xBB\xBF"
            "a\r\n",
            "", "\xEF\xBB\xBF"},
        {"beyond ASCII", "Grüße\r\n世界\r\n", "Grüße!\n世界\n", "Grüße!\r\n世界\r\n"},
        {"lone CR breaks", "a\rb\rc\r", "a\nB\nc\n", "a\rB\rc\r"},
        {"a noncharacter in a changed line", "x\xEF\xB7\x90y\r\nz\r\n", "x\uFDD0y!\nz\n", "x\xEF\xB7\x90y!\r\nz\r\n"},
        // A lone CR right before an empty line's LF would read back as one
        // CR LF: the empty line would be gone.
        {"a blank line typed after a lone-CR line", "a\rb\n", "a\n\nb\n", "a\r\r\nb\n"},
        {"a line deleted between a lone-CR line and an empty line", "a\rX\n\nb\n", "a\n\nb\n", "a\r\r\nb\n"},
        {"a changed line of a CR file before an empty line", "a\rb\n\nc\rd\r", "a\nB\n\nc\nd\n", "a\rB\r\n\nc\rd\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editedBytes(c.original, c.edited), c.committed);
    }
}

TEST(EditedBytes, AnUntouchedTextGivesBackTheFileByteForByte)
{
    const QByteArray files[] = {
        "\xEF\xBB\xBF"
        "a\r\nb\nc\rd\xE2\x80\xA8"
        "e\r\n\r\n",
        "\xEF\xBB\xBF\xEF\xBB\xBFtwo marks\n",
        "no newline at all",
        "\r\n\r\n\n",
        "lone\rCR\r\rbreaks\r",
        "U+FDD0 \xEF\xB7\x90, U+FDD1 \xEF\xB7\x91, U+FDEF \xEF\xB7\xAF\r\n"
        "U+FFFE \xEF\xBF\xBE, U+FFFF \xEF\xBF\xBF\n",
    };
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.toStdString());
        const std::optional<QString> text = editableText(file);
        ASSERT_TRUE(text);
        EXPECT_FALSE(text->contains(u'\r'));
        EXPECT_EQ(editedBytes(file, *text), file);
    }
}

// The lines of `bytes` (as UTF-8) with the break that ends each.
QList<std::pair<QString, QString>> linesOf(const QByteArray& bytes)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\r\n\u2028\u2029]"));
    const QString text = QString::fromUtf8(bytes);
    QList<std::pair<QString, QString>> lines;
    qsizetype start = 0;
    for (const QRegularExpressionMatch& found : lineBreak.globalMatch(text)) {
        lines.append({text.mid(start, found.capturedStart() - start), found.captured()});
        start = found.capturedEnd();
    }
    lines.append({text.mid(start), QString()});
    return lines;
}

QByteArray joined(const QList<std::pair<QString, QString>>& lines)
{
    QString text;
    for (const auto& [line, end] : lines)
        text += line + end;
    return text.toUtf8();
}

TEST(EditedBytes, EditsFarApartKeepEveryLineBetweenThem)
{
    // Mostly CR LF with every third line LF; the two edited lines end in
    // the dominant CR LF, every other line as it did.
    for (const int apart : {1, 1999, 2048, 5000}) {
        SCOPED_TRACE(apart);
        QList<std::pair<QString, QString>> lines;
        for (int line = 0; line < apart + 120; ++line)
            lines.append(
                {QStringLiteral("line %1").arg(line), line % 3 == 0 ? QStringLiteral("\n") : QStringLiteral("\r\n")});
        const QByteArray original = joined(lines);
        const int first = 60, second = first + apart;
        lines[first] = {QStringLiteral("first edit"), QStringLiteral("\r\n")};
        lines[second] = {QStringLiteral("second edit"), QStringLiteral("\r\n")};
        QStringList edited;
        for (const auto& line : lines)
            edited.append(line.first);
        const QList<std::pair<QString, QString>> written = linesOf(editedBytes(original, edited.join(u'\n') + u'\n'));
        ASSERT_EQ(written.size(), lines.size() + 1);
        QList<int> differing;
        for (int line = 0; line < lines.size(); ++line) {
            if (written[line] != lines[line])
                differing.append(line);
        }
        EXPECT_TRUE(differing.isEmpty()) << differing.size() << " lines differ, the first " << differing.first();
    }
}

// Random edits (lines changed, added and removed, anywhere) on random files
// of mixed breaks: every line the edits left alone keeps its own break, and
// the bytes read back as the edited text, every line there.
TEST(EditedBytes, RandomEditsLeaveEveryUntouchedLineAsItWas)
{
    std::mt19937 random(20261228);
    const QString breaks[] = {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r"),
        QString(QChar::LineSeparator), QString(QChar::ParagraphSeparator)};
    // Lines that repeat end alike wherever they are, so any shortest match of
    // them gives the same bytes; an empty one ends in CR LF, which no lone CR
    // before it can run into.
    const std::pair<QString, QString> repeated[] = {{QString(), QStringLiteral("\r\n")},
        {QStringLiteral("}"), QStringLiteral("\n")}, {QStringLiteral("x"), QStringLiteral("\r")}};
    int fresh = 0;
    for (int round = 0; round < 60; ++round) {
        QList<std::pair<QString, QString>> lines;
        const int length = int(random() % 3000);
        for (int line = 0; line < length; ++line) {
            if (random() % 3 == 0)
                lines.append(repeated[random() % 3]);
            else
                lines.append({QStringLiteral("line %1").arg(line), breaks[random() % 5]});
        }
        const QByteArray original = joined(lines);
        // Each line of the edited text, and the line of the file it kept.
        QStringList edited;
        QList<int> keptFrom;
        for (int line = 0; line < lines.size(); ++line) {
            edited.append(lines[line].first);
            keptFrom.append(line);
        }
        for (int edits = int(random() % 6); edits > 0; --edits) {
            const int at = int(random() % (edited.size() + 1));
            const int count = 1 + int(random() % 4);
            switch (random() % 3) {
            case 0: // changed
                for (int line = at; line < std::min(at + count, int(edited.size())); ++line) {
                    edited[line] = QStringLiteral("changed %1").arg(++fresh);
                    keptFrom[line] = -1;
                }
                break;
            case 1: // added
                for (int line = 0; line < count; ++line) {
                    edited.insert(at, QStringLiteral("added %1").arg(++fresh));
                    keptFrom.insert(at, -1);
                }
                break;
            default: // removed
                edited.remove(at, std::min(count, int(edited.size()) - at));
                keptFrom.remove(at, std::min(count, int(keptFrom.size()) - at));
            }
        }
        SCOPED_TRACE(round);
        const QString text = edited.join(u'\n');
        const QByteArray committed = editedBytes(original, text);
        ASSERT_EQ(editableText(committed), text);
        const QList<std::pair<QString, QString>> written = linesOf(committed);
        for (int line = 0; line + 1 < edited.size(); ++line) {
            if (keptFrom[line] >= 0) {
                ASSERT_EQ(written[line].second, lines[keptFrom[line]].second) << "line " << line;
            }
        }
    }
}

TEST(EditableText, DropsTheMarkAndBreaksEveryLineWithALineFeed)
{
    EXPECT_EQ(editableText("\xEF\xBB\xBFone\r\ntwo\rthree\nfour"), QStringLiteral("one\ntwo\nthree\nfour"));
    EXPECT_EQ(editableText("\xEF\xBB\xBF\xEF\xBB\xBFx"), QStringLiteral("\uFEFFx"));
    EXPECT_EQ(editableText(""), QString());
    EXPECT_EQ(editableText("caf\xE9\n"), std::nullopt);
}

} // namespace edited_bytes_test
} // namespace
