/*
 * Pins which key press becomes which command of the Changes section, and when a press must do
 * nothing. Presses and gates are plain values handed to changesKey, so no window takes part. One
 * test holds the gate open and varies the press; the other keeps to a few presses and closes the
 * gate one condition at a time.
 */
#include "changes/changes_key_map.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Its own names, apart from the files compiled with it.
namespace changes_key_map_test {

// The gate that lets keys through: these two flags must be true, while the ones left at their
// defaults would each block the keys when set.
ChangesKeyGate open() { return {.ready = true, .inChanges = true}; }

// Sets the text and leaves the key code at its default. Letters are matched by text, while the
// arrow rows set a key code and no text.
ChangesKeyPress typed(const QString& text, Qt::KeyboardModifiers modifiers = {})
{
    return {.modifiers = modifiers, .text = text};
}

TEST(ChangesKeyMap, EveryTableKeyAndTheArrowsGiveTheirCommand)
{
    // The text has to match as a whole, so "jk" gives nothing although it starts with a table key.
    // A release gives nothing either; keyDown is true by default, which is why the other rows
    // leave it out.
    const struct {
        ChangesKeyPress press;
        std::optional<ChangesKey> key;
    } cases[] = {
        {typed(QStringLiteral("j")), ChangesKey::next},
        {typed(QStringLiteral("k")), ChangesKey::previous},
        {typed(QStringLiteral(" ")), ChangesKey::toggle},
        {typed(QStringLiteral("e")), ChangesKey::editor},
        {typed(QStringLiteral("d")), ChangesKey::discard},
        {typed(QStringLiteral("c")), ChangesKey::commit},
        {typed(QStringLiteral("r")), ChangesKey::review},
        // Shift and the keypad flag don't count; the text is compared lower-cased.
        {typed(QStringLiteral("J"), Qt::ShiftModifier), ChangesKey::next},
        {typed(QStringLiteral("D"), Qt::ShiftModifier), ChangesKey::discard},
        {{.modifiers = Qt::KeypadModifier, .key = Qt::Key_Down}, ChangesKey::next},
        {{.key = Qt::Key_Up}, ChangesKey::previous},
        // Held modifiers and keys outside the table pass.
        {typed(QStringLiteral("d"), Qt::ControlModifier), std::nullopt},
        {typed(QStringLiteral("d"), Qt::AltModifier), std::nullopt},
        {typed(QStringLiteral("d"), Qt::MetaModifier), std::nullopt},
        {{.modifiers = Qt::ControlModifier, .key = Qt::Key_Down}, std::nullopt},
        {typed(QStringLiteral("x")), std::nullopt},
        {typed(QStringLiteral("jk")), std::nullopt},
        {typed(QString()), std::nullopt},
        {{.key = Qt::Key_Left}, std::nullopt},
        {{.keyDown = false, .text = QStringLiteral("j")}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(changesKey(c.press, open()), c.key)
            << c.press.text.toStdString() << " key " << c.press.key << " modifiers " << int(c.press.modifiers);
    }
}

TEST(ChangesKeyMap, NothingWhileTypingOrAnythingCoversTheWindowOrTheSectionIsNotOpen)
{
    // Each entry closes the gate in a single way. A flag added to ChangesKeyGate needs an entry
    // here to be covered.
    const std::function<void(ChangesKeyGate&)> closed[] = {
        [](ChangesKeyGate& g) { g.ready = false; },
        [](ChangesKeyGate& g) { g.inChanges = false; },
        [](ChangesKeyGate& g) { g.comingSoon = true; },
        [](ChangesKeyGate& g) { g.welcome = true; },
        [](ChangesKeyGate& g) { g.search = true; },
        [](ChangesKeyGate& g) { g.newRepo = true; },
        [](ChangesKeyGate& g) { g.feedback = true; },
        [](ChangesKeyGate& g) { g.newThread = true; },
        [](ChangesKeyGate& g) { g.confirm = true; },
        [](ChangesKeyGate& g) { g.dropdown = true; },
    };
    for (std::size_t index = 0; index < std::size(closed); ++index) {
        // Starts from an open gate in each round, so that the one changed flag alone explains the
        // result.
        ChangesKeyGate gate = open();
        closed[index](gate);
        EXPECT_EQ(changesKey(typed(QStringLiteral("j")), gate), std::nullopt) << "gate " << index;
        // Tried besides the letter because arrows are recognized by key code and could slip past a
        // check made only for text.
        EXPECT_EQ(changesKey({.key = Qt::Key_Down}, gate), std::nullopt) << "gate " << index;
    }
    // A focused text box types every table key and keeps the arrows.
    for (const ChangesKeyRow& row : changesKeyTable()) {
        const ChangesKeyPress press{.textHasFocus = true, .text = row.character};
        EXPECT_EQ(changesKey(press, open()), std::nullopt) << row.character.toStdString();
    }
    // The arrows have no row in the table, so the loop above doesn't reach them.
    EXPECT_EQ(changesKey({.textHasFocus = true, .key = Qt::Key_Down}, open()), std::nullopt);
}

} // namespace changes_key_map_test
} // namespace
