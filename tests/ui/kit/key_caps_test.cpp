#include "ui/kit/key_caps.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace key_caps_test {

using namespace Qt::StringLiterals;

struct CapsCase {
    const char* text;
    QList<QStringList> chords;
};

class KeyCapsChords : public ::testing::TestWithParam<CapsCase> { };

TEST_P(KeyCapsChords, CutsChordsIntoCaps)
{
    EXPECT_EQ(KeyCaps::chords(QString::fromUtf8(GetParam().text)), GetParam().chords);
}

const QString dash = u"–"_s;

INSTANTIATE_TEST_SUITE_P(Texts, KeyCapsChords,
    ::testing::Values(
        // Modifiers become caps of their own, in order.
        CapsCase{"Ctrl+K", {{u"Ctrl"_s, u"K"_s}}}, CapsCase{"Ctrl+Alt+N", {{u"Ctrl"_s, u"Alt"_s, u"N"_s}}},
        CapsCase{"Ctrl+Shift+R", {{u"Ctrl"_s, u"Shift"_s, u"R"_s}}},
        // A range: the dash stands alone between its ends, en dash or hyphen.
        CapsCase{"Ctrl+1 – Ctrl+4", {{u"Ctrl"_s, u"1"_s}, {dash}, {u"Ctrl"_s, u"4"_s}}},
        CapsCase{"1 - 6", {{u"1"_s}, {dash}, {u"6"_s}}},
        // Runs of spaces are one separator; spaces at the ends are dropped.
        CapsCase{"Ctrl+=  Ctrl+-  Ctrl+0", {{u"Ctrl"_s, u"="_s}, {u"Ctrl"_s, u"-"_s}, {u"Ctrl"_s, u"0"_s}}},
        CapsCase{"j  k  ↑ ↓", {{u"J"_s}, {u"K"_s}, {u"↑"_s}, {u"↓"_s}}},
        CapsCase{"  v   d c ", {{u"V"_s}, {u"D"_s}, {u"C"_s}}},
        // The plus key after a modifier, and "+" that joins nothing.
        CapsCase{"Ctrl++", {{u"Ctrl"_s, u"+"_s}}}, CapsCase{"+", {{u"+"_s}}}, CapsCase{"Ctrl+", {{u"Ctrl+"_s}}},
        // A name that is not a modifier is not cut; a modifier alone is one cap.
        CapsCase{"Foo+K", {{u"Foo+K"_s}}}, CapsCase{"Ctrl", {{u"Ctrl"_s}}},
        // Names of keys keep their case; single characters are upper-cased.
        CapsCase{"space", {{u"space"_s}}}, CapsCase{"Backspace", {{u"Backspace"_s}}},
        CapsCase{"Ctrl+↵", {{u"Ctrl"_s, u"↵"_s}}}, CapsCase{"", {}}, CapsCase{"   ", {}}));

}
}
