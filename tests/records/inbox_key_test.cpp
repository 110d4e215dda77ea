/*
 * Checks how a key press becomes an inbox command. inboxKey() weighs the press, meaning its text,
 * modifiers, direction and focus, against a gate that describes the state of the app, and gives a
 * command or nothing. The first two tests hold the gate open and vary the press; the last breaks
 * one condition at a time and expects nothing.
 */
#include "records/inbox_key.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace inbox_key_test {

// The one member left out, overlayShowing, has to default to false, or nothing would get through.
const InboxKeyGate unlocked{.ready = true, .inInbox = true, .conversationsLoaded = true};

InboxKeyPress press(const char* text, Qt::KeyboardModifiers modifiers = {})
{
    return InboxKeyPress{.modifiers = modifiers, .text = QString::fromUtf8(text)};
}

TEST(InboxKeyTest, EveryRowOfTheTable)
{
    // A row added to the table fails here until it is listed below too.
    ASSERT_EQ(inboxKeyTable().size(), 17);
    const std::pair<const char*, InboxKey> rows[] = {{"j", InboxKey::next}, {"k", InboxKey::previous},
        {"r", InboxKey::reply}, {"m", InboxKey::merge}, {"u", InboxKey::update}, {"x", InboxKey::close},
        {"v", InboxKey::conversation}, {"d", InboxKey::diff}, {"c", InboxKey::checks}, {"g", InboxKey::github},
        {"s", InboxKey::snooze}, {"e", InboxKey::done}, {"n", InboxKey::nextThread}, {"p", InboxKey::previousThread},
        {"]", InboxKey::nextFile}, {"[", InboxKey::previousFile}, {"z", InboxKey::undo}};
    for (const auto& [text, key] : rows)
        EXPECT_EQ(inboxKey(press(text), unlocked), key) << text;
    EXPECT_EQ(inboxKey(press("q"), unlocked), std::nullopt);
    EXPECT_EQ(inboxKey(press(""), unlocked), std::nullopt);
    // The whole text has to match a row, so "jj" is not read as its first letter.
    EXPECT_EQ(inboxKey(press("jj"), unlocked), std::nullopt);
}

TEST(InboxKeyTest, ShiftCountsNothingButOtherModifiersRefuse)
{
    // Letters match in either case, so "J" gives the same command as "j".
    EXPECT_EQ(inboxKey(press("J", Qt::ShiftModifier), unlocked), InboxKey::next);
    EXPECT_EQ(inboxKey(press("j", Qt::KeypadModifier), unlocked), InboxKey::next);
    // A shifted bracket is another character.
    EXPECT_EQ(inboxKey(press("}", Qt::ShiftModifier), unlocked), std::nullopt);
    // Shift is ignored by itself but does not excuse another modifier held with it.
    for (const Qt::KeyboardModifier held : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
        EXPECT_EQ(inboxKey(press("j", held | Qt::ShiftModifier), unlocked), std::nullopt) << held;
}

TEST(InboxKeyTest, TheGateHoldsEveryLetterBack)
{
    struct Case {
        const char* what;
        InboxKeyPress press;
        InboxKeyGate gate;
    };
    // Gates are spoiled by leaving a member out, which relies on ready, inInbox and
    // conversationsLoaded defaulting to false.
    const Case cases[] = {
        {"a key release", InboxKeyPress{.keyDown = false, .text = "j"}, unlocked},
        {"typing into a text box", InboxKeyPress{.textHasFocus = true, .text = "j"}, unlocked},
        {"starting or failed", press("j"), InboxKeyGate{.inInbox = true, .conversationsLoaded = true}},
        {"outside the inbox", press("j"), InboxKeyGate{.ready = true, .conversationsLoaded = true}},
        {"conversations not loaded", press("j"), InboxKeyGate{.ready = true, .inInbox = true}},
        {"a sheet, card or dropdown up", press("e"),
            InboxKeyGate{.ready = true, .inInbox = true, .conversationsLoaded = true, .overlayShowing = true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inboxKey(c.press, c.gate), std::nullopt) << c.what;
}

} // namespace inbox_key_test
} // namespace
