// The saved replies' lines of the settings list.
#include "settings/settings_list.h"

#include "model/overlays.h"
#include "pulls/replies/saved_replies.h"
#include "settings/settings_store.h"

void SettingsList::setDraft(const QString& value)
{
    m_draft = value;
    Q_EMIT changed();
}

QString SettingsList::replyText(int index) const
{
    // An index outside the replies gives an empty text.
    const QStringList& all = m_store.services().replies.all();
    return index >= 0 && index < all.size() ? all[index] : QString();
}

void SettingsList::setReplyText(const QString& text, int index)
{
    SavedReplies& replies = m_store.services().replies;
    // Edits a copy and hands the whole list back through setAll. An index that no longer exists
    // changes nothing.
    QStringList all = replies.all();
    if (index < 0 || index >= all.size())
        return;
    all[index] = text;
    replies.setAll(all);
}

void SettingsList::beginEditingReply(int line, int index)
{
    m_cursor = line;
    // Adding and editing exclude each other, so starting one ends the other; beginNewReply does
    // the reverse.
    m_addingReply = false;
    m_editingReply = index;
    m_typing = true;
    Q_EMIT changed();
}

void SettingsList::endEditingReply()
{
    m_editingReply.reset();
    Q_EMIT changed();
}

void SettingsList::removeReply(int index)
{
    SavedReplies& replies = m_store.services().replies;
    QStringList all = replies.all();
    if (index < 0 || index >= all.size())
        return;
    // Removal shifts later replies down by one: with reply 2 being edited and reply 1 removed,
    // index 2 would name a different reply. Editing therefore ends before the list changes.
    m_editingReply.reset();
    all.removeAt(index);
    replies.setAll(all);
    m_store.services().overlays.showToast(QStringLiteral("Removed the saved reply"));
    Q_EMIT changed();
}

void SettingsList::beginNewReply()
{
    m_editingReply.reset();
    m_addingReply = true;
    m_typing = true;
    Q_EMIT changed();
}

void SettingsList::finishNewReply(bool submit)
{
    // The draft has to be saved before it is cleared below; without submit it is discarded.
    if (submit)
        m_store.services().replies.add(m_draft);
    m_draft.clear();
    m_addingReply = false;
    Q_EMIT changed();
}
