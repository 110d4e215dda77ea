#pragma once

#include <QList>
#include <QString>
#include <QUuid>

// The single-key commands of the Changes screen.
enum class ChangesKey { next, previous, toggle, editor, discard, commit, review };

// One press of a Changes key: a fresh id per press, so pressing the same key
// twice gives two different values and its taker sees both.
struct ChangesCommand {
    ChangesKey key = ChangesKey::next;
    QUuid id = QUuid::createUuid();

    friend bool operator==(const ChangesCommand&, const ChangesCommand&) = default;
};

// One row of the key table: the character typed, its command and what it
// means to the user.
struct ChangesKeyRow {
    QString character;
    ChangesKey key;
    QString description;
};

// The seven keys in table order: "j", "k", space, "e", "d", "c", "r".
const QList<ChangesKeyRow>& changesKeyTable();
