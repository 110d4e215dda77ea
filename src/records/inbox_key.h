#pragma once

#include <QtCore/qnamespace.h>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The single-key commands of the inbox and the conversation page, without
// modifiers, in the manner of a mail reader. The main window's key monitor
// asks inboxKey() for every key press and publishes what it gives as a fresh
// InboxCommand (Inbox::publishInboxCommand); the conversations screen and the
// conversation page act on each new command. Pure; GUI thread for the gate's
// inputs, any thread for the functions.
enum class InboxKey {
    next,
    previous,
    reply,
    merge,
    update,
    close,
    conversation,
    diff,
    checks,
    github,
    nextThread,
    previousThread,
    nextFile,
    previousFile,
    undo,
    snooze,
    done,
};

// One key press as published: a fresh id makes two presses of one key two
// changes.
struct InboxCommand {
    InboxKey key = InboxKey::next;
    QUuid id;

    friend bool operator==(const InboxCommand&, const InboxCommand&) = default;
};

// What the conversation page asks its diff view to move to; a fresh id per
// request, as above.
struct DiffNav {
    enum class Kind { nextThread, previousThread, nextFile, previousFile };
    Kind kind = Kind::nextThread;
    QUuid id;

    friend bool operator==(const DiffNav&, const DiffNav&) = default;
};

// One row of the key table: the lower-case character, the command, and what
// it does (data only; nothing shows it).
struct InboxKeyRow {
    QString character;
    InboxKey key;
    QString description;
};

// The 17 rows, searched from the top.
const QList<InboxKeyRow>& inboxKeyTable();

// Everything the gate looks at, read by the key monitor at the press.
struct InboxKeyPress {
    bool keyDown = true;
    Qt::KeyboardModifiers modifiers; // Shift does not count
    bool textHasFocus = false; // a text box of the press's window has the focus
    QString text; // the characters of the press, modifiers ignored
};

struct InboxKeyGate {
    bool ready = false; // the model's phase is ready
    bool inInbox = false; // the inbox section shows
    bool conversationsLoaded = false; // the shown repository's conversations
    bool overlayShowing = false; // a sheet, panel, card, dropdown or the welcome screen
};

// The command a press gives, or none when it is no inbox command: not a key
// press, the model not ready, outside the inbox, before the conversations
// load, while anything covers the window, with Ctrl, Alt or Meta held,
// while typing into a text box, or a character not in the table. Shift+J
// gives `next` like j.
std::optional<InboxKey> inboxKey(const InboxKeyPress& press, const InboxKeyGate& gate);
