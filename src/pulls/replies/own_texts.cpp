/*
 * Turns an edit or a deletion of one of the user's texts into a labelled request for
 * PullActions::perform and then waits for the page to load again. save() hands perform an undo
 * that starts putBack(), while a deletion goes from confirmDelete() through the overlay's confirm
 * request to remove(). save() and remove() can resume after this object is destroyed, so they
 * check a weak pointer before they touch a member again.
 */
#include "pulls/replies/own_texts.h"

#include "core/property.h"
#include "core/spawn.h"
#include "core/text_lines.h"
#include "model/confirm_request.h"
#include "model/overlays.h"
#include "pulls/writes/number_text.h"
#include "pulls/writes/pull_actions.h"

OwnTexts::OwnTexts(PullActions& actions, Overlays& overlays, Conversation item, Reload reload, QObject* parent)
    : QObject(parent)
    , m_actions(&actions)
    , m_overlays(overlays)
    , m_item(std::move(item))
    , m_reload(std::move(reload))
{
}

void OwnTexts::setEditingText(const std::optional<QString>& value)
{
    assignProperty(this, m_editingText, value, &OwnTexts::editingTextChanged);
}

std::optional<QString> OwnTexts::firstLine(const QString& text)
{
    const QStringList lines = nonEmptyLines(text);
    if (lines.isEmpty())
        return std::nullopt;
    return lines.first();
}

QCoro::Task<> OwnTexts::reloadIfHere()
{
    // Calling an empty std::function throws, so a page that gave no reload is skipped.
    if (m_reload)
        co_await m_reload();
}

QCoro::Task<bool> OwnTexts::save(QString text, OwnText what, QString previous)
{
    if (!m_actions)
        co_return false;
    const QString label =
        QStringLiteral("Edited your ") + what.noun() + QStringLiteral(" on ") + numberText(m_item.number);
    QPointer<OwnTexts> self(this);
    // The undo outlives this page: another item may be open by the time it
    // runs, and the old text must still go back.
    auto undo = [actions = m_actions, what, previous, item = m_item, reload = m_reload] {
        // The lambda captured copies and not `this`. The actions are held weakly, so an undo that
        // runs after they are gone does nothing.
        if (actions)
            spawn(
                putBack(actions, what, previous, item, reload), actions, QStringLiteral("putting an edited text back"));
    };
    QCoro::Task<bool> editing = m_actions->perform(
        label, m_item, undo, [what, text](GitHub gh, QString repo) { return editOwnText(gh, what, repo, text); });
    const bool saved = co_await std::move(editing);
    // If the page closed during the request, the caller still gets the real result, but no member
    // may be used any more.
    if (!saved || !self)
        co_return saved;
    co_await reloadIfHere();
    // The reload was another wait, so the pointer is checked a second time. The editor closes only
    // now because the page's lists still hold the old text until the reload is done.
    if (self)
        setEditingText(std::nullopt);
    co_return true;
}

QCoro::Task<bool> OwnTexts::putBack(
    QPointer<PullActions> actions, OwnText what, QString previous, Conversation item, Reload reload)
{
    if (!actions)
        co_return false;
    const QString label = QStringLiteral("Put the ") + what.noun() + QStringLiteral(" back");
    // The empty third argument is the place of the undo: putting a text back offers none of its
    // own.
    QCoro::Task<bool> puttingBack = actions->perform(label, std::move(item), {},
        [what, previous](GitHub gh, QString repo) { return editOwnText(gh, what, repo, previous); });
    const bool done = co_await std::move(puttingBack);
    if (done && reload)
        co_await reload();
    co_return done;
}

void OwnTexts::confirmDelete(const QString& id, OwnText what, const QString& text)
{
    auto request = std::make_shared<ConfirmRequest>();
    request->title = QStringLiteral("Delete your ") + what.noun() + u'?';
    request->subject = firstLine(text);
    request->message = QStringLiteral("It's removed from GitHub for everyone. This can't be undone.");
    request->confirm = QStringLiteral("delete");
    request->destructive = true;
    request->anchor = QStringLiteral("own-") + id;
    QPointer<OwnTexts> self(this);
    // The confirm request lives in the overlays and can outlast this object, hence the weak
    // pointer in its action.
    request->action = [self, what] {
        if (self)
            spawn(self->remove(what), self, QStringLiteral("deleting an own text"));
    };
    m_overlays.setConfirm(request);
}

QCoro::Task<bool> OwnTexts::remove(OwnText what)
{
    if (!m_actions)
        co_return false;
    QPointer<OwnTexts> self(this);
    const QString label =
        QStringLiteral("Deleted your ") + what.noun() + QStringLiteral(" on ") + numberText(m_item.number);
    QCoro::Task<bool> deleting = m_actions->perform(
        label, m_item, {}, [what](GitHub gh, QString repo) { return deleteOwnText(gh, what, repo); });
    const bool done = co_await std::move(deleting);
    if (done && self)
        co_await reloadIfHere();
    co_return done;
}
