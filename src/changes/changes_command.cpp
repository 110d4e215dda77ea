/*
 * Builds the key table once, on the first call, and hands out the same list by reference from then
 * on. Characters stand in lower case because changesKey() lowers what was typed before comparing,
 * so an upper-case row would match nothing.
 */
#include "changes/changes_command.h"

const QList<ChangesKeyRow>& changesKeyTable()
{
    static const QList<ChangesKeyRow> table{
        {QStringLiteral("j"), ChangesKey::next, QStringLiteral("next file")},
        {QStringLiteral("k"), ChangesKey::previous, QStringLiteral("previous file")},
        {QStringLiteral(" "), ChangesKey::toggle, QStringLiteral("stage or unstage the file")},
        {QStringLiteral("e"), ChangesKey::editor, QStringLiteral("open the file in your editor")},
        {QStringLiteral("d"), ChangesKey::discard, QStringLiteral("discard your changes to the file (asks first)")},
        {QStringLiteral("c"), ChangesKey::commit, QStringLiteral("write the commit message")},
        {QStringLiteral("r"), ChangesKey::review, QStringLiteral("review your changes with your agent")},
    };
    return table;
}
