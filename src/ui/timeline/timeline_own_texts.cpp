/*
 * Finds the user's own text that is being edited, and manages the widgets laid over the viewport
 * for such texts: one inline editor at most, and a menu for each placed text. A round of placement
 * calls placeMenu for every text that should have a menu, then dropUnplaced to remove the rest.
 * Menu choices, cancelling and editor growth leave as signals, while saving runs through the
 * function given to syncEditor. Widgets are hidden at once but deleted later, since one of their
 * own callbacks may still be running.
 */
#include "ui/timeline/timeline_own_texts.h"

#include "pulls/replies/own_texts.h"
#include "ui/replies/own_text_editor.h"
#include "ui/replies/own_text_menu.h"
#include "ui/timeline/timeline_keys.h"

#include <QEvent>

namespace {

// Stands in for a missing save function, so the editor still gets a task to await, with the result
// false.
QCoro::Task<bool> notSaved() { co_return false; }

using Own = TimelineOwn;

}

std::optional<TimelineOwn> timelineEditedText(
    const TimelineFolds& folds, const QList<TimelineMessage>& messages, const TimelineRecords& records)
{
    if (!folds.editingText)
        return std::nullopt;
    const QString& id = *folds.editingText;
    for (const TimelineMessage& message : messages) {
        if (message.id == id) {
            if (const std::optional<OwnText> own = ownTextOf(message, records.item.number))
                return Own{id, *own, message.text, OwnTexts::previousText(message.text, message.dim), {}};
            // The id was found but the text is not the user's, so the search ends here.
            return std::nullopt;
        }
        for (const GHReviewComment& comment : message.lines) {
            // The check for an empty `me` keeps a comment with an empty login from passing as the
            // user's own.
            if (lineTextId(comment.id) == id && comment.user && !records.me.isEmpty()
                && comment.user->login == records.me)
                return Own{id, OwnText::line(comment.id), comment.body, comment.body, {}};
        }
    }
    return std::nullopt;
}

TimelineOwnTexts::TimelineOwnTexts(QWidget* viewport)
    : QObject(viewport)
    , m_viewport(viewport)
{
}

void TimelineOwnTexts::syncEditor(const std::optional<TimelineOwn>& target, const TimelineOwnSave& ownSave)
{
    // The same id keeps the open editor and what was typed in it; a changed original or save
    // function is not taken up.
    if (target && m_editor && m_editorId == target->id)
        return;
    // The editor may be the one whose cancel led here.
    if (m_editor) {
        m_editor->hide();
        m_editor->deleteLater();
        // The deletion is deferred, so without this the pointer would still lead to the dying
        // editor and placeEditor could show it again.
        m_editor = nullptr;
    }
    m_editorId.clear();
    if (!target)
        return;
    auto cancel = [this] { Q_EMIT cancelRequested(); };
    // Holds copies, because the references passed in may be gone by the time the user saves.
    auto save = [save = ownSave, what = target->what, previous = target->original](
                    QString text) { return save ? save(what, std::move(text), previous) : notSaved(); };
    m_editor = new OwnTextEditor(target->original, cancel, save, m_viewport);
    m_editor->installEventFilter(this);
    m_editorId = target->id;
}

OwnTextEditor* TimelineOwnTexts::editor() const { return m_editor; }

double TimelineOwnTexts::editorHeight(const QString& id) const
{
    return m_editor && m_editorId == id ? m_editor->sizeHint().height() : 0;
}

bool TimelineOwnTexts::placeEditor(const QString& id, const QRect& frame)
{
    if (!m_editor || id != m_editorId)
        return false;
    m_editor->setGeometry(frame);
    m_editor->show();
    return true;
}

void TimelineOwnTexts::hideEditor()
{
    if (m_editor)
        m_editor->hide();
}

void TimelineOwnTexts::placeMenu(const TimelineOwn& spot, const QRect& frame)
{
    m_wanted.insert(spot.id);
    OwnTextMenu* menu = m_menus.value(spot.id);
    if (!menu) {
        const QString id = spot.id;
        auto edit = [this, id] { Q_EMIT editRequested(id); };
        // Looks the text up when the item is chosen, so a kept menu deletes by the latest
        // setLaidOut, and does nothing if the id is no longer there.
        auto remove = [this, id] {
            const auto own = m_ownTexts.constFind(id);
            if (own != m_ownTexts.cend())
                Q_EMIT deleteRequested(id, own->what, own->text);
        };
        menu = new OwnTextMenu(spot.what, id, edit, remove, m_viewport);
        m_menus.insert(id, menu);
    }
    menu->setGeometry(frame);
    menu->show();
}

void TimelineOwnTexts::dropUnplaced()
{
    // Takes the set and leaves it empty for the next round. With menus a and b and only b placed,
    // a is dropped; calling again without placing b would drop b as well.
    const QSet<QString> wantedMenus = std::exchange(m_wanted, {});
    // A menu may be the one whose edit item led here.
    for (auto menu = m_menus.begin(); menu != m_menus.end();) {
        if (wantedMenus.contains(menu.key())) {
            ++menu;
            continue;
        }
        menu.value()->hide();
        menu.value()->deleteLater();
        menu = m_menus.erase(menu);
    }
}

bool TimelineOwnTexts::eventFilter(QObject* watched, QEvent* event)
{
    // Queued, so the rows are laid out again after the editor has handled its own layout request,
    // not in the middle of it.
    if (watched == m_editor && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT editorGrew(); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
