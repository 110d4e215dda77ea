#pragma once

#include "records/conversation.h"
#include "pulls/own_text.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Overlays;
class PullActions;

// Editing and deleting the signed-in user's own texts on one conversation's
// page: which text is in its editor, the saves with their undo, the delete
// confirmation and the deletion. Every request runs through
// PullActions::perform (its toast, busy and refresh); after a success the
// page's full load is awaited through `reload`, never a patch of its lists.
//
// A text on the page is named by its id there: a timeline message's id, or
// "line-" + the id of a line comment. Threads: GUI thread only; the deletion
// holds the actions and this object weakly, the undo of a save only the
// actions, as it may run after the page closed.
class OwnTexts final : public QObject {
    Q_OBJECT
public:
    // The page's full load; the undo of a save may call it after the page
    // closed, so it must do nothing then.
    using Reload = std::function<QCoro::Task<>()>;

    OwnTexts(PullActions& actions, Overlays& overlays, Conversation item, Reload reload, QObject* parent = nullptr);

    // The one text in its editor; none while nothing is edited.
    const std::optional<QString>& editingText() const { return m_editingText; }
    void setEditingText(const std::optional<QString>& value);

    // Takes the text with this page id into the editor; the editor of any
    // other closes and its typed text is lost.
    void startEditing(const QString& id) { setEditingText(id); }
    void cancelEditing() { setEditingText(std::nullopt); }

    // Saves the editor's (already trimmed) text: "Edited your <noun> on #N"
    // with an undo that puts `previous` back. On success the page reloads and
    // the editor closes; on failure the editor stays as it is.
    QCoro::Task<bool> save(QString text, OwnText what, QString previous);
    // The undo of a save: "Put the <noun> back", then the reload. Needs no
    // page: `reload` itself does nothing once its page is gone.
    static QCoro::Task<bool> putBack(
        QPointer<PullActions> actions, OwnText what, QString previous, Conversation item, Reload reload);
    // Asks "Delete your <noun>?" at the anchor "own-" + `id`, whose subject is
    // the first line of `text` that is not empty; confirming deletes.
    void confirmDelete(const QString& id, OwnText what, const QString& text);
    // "Deleted your <noun> on #N", then the reload. Nothing leaves the page
    // before the reloaded comments arrive.
    QCoro::Task<bool> remove(OwnText what);

    // What an editor starts from: the message's text, or the empty text for
    // the dimmed placeholder of an empty description.
    static QString previousText(const QString& text, bool dim) { return dim ? QString() : text; }
    // The first line that is not empty, split at "\n"; none without one.
    static std::optional<QString> firstLine(const QString& text);

Q_SIGNALS:
    void editingTextChanged();

private:
    QCoro::Task<> reloadIfHere();

    QPointer<PullActions> m_actions;
    Overlays& m_overlays;
    Conversation m_item;
    Reload m_reload;
    std::optional<QString> m_editingText;
};
