/*
 * Filters the events of the whole application and turns presses into calls on the model. A key
 * goes down a fixed chain: the tour, the saved search, the toast's undo, the inbox, the Changes
 * screen, the settings. The first step that returns true consumes it, and the steps after it never
 * run. Nothing is remembered between presses: section, overlays and session are read from the
 * model each time. Returning false lets the event travel on to its widget.
 */
#include "app/main_window_keys.h"

#include "changes/changes_key_map.h"
#include "changes/changes_requests.h"
#include "records/inbox_key.h"
#include "root/app_model.h"
#include "settings/settings_key_filter.h"
#include "settings/settings_list.h"
#include "ui/kit/screen_shortcut.h"
#include "ui/kit/typing_box_area.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

MainWindowKeys::MainWindowKeys(AppModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
}

// Decides from its argument alone, without touching the model; undoToast gathers the values.
bool MainWindowKeys::isUndoKey(const UndoKey& press)
{
    return press.section != AppSection::inbox && press.undoOffered && !press.overlayShowing
        && !(press.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && press.key == Qt::Key_Z
        && !press.typing;
}

bool MainWindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    // A click reaches the window system's window once, before any widget.
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() != Qt::LeftButton)
            return false;
        // The event comes with a QWindow, while typing ends per widget window, so the widget whose
        // handle it is has to be found. The click's position is relative to that same window.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowHandle() == watched)
                endTypingOnOutsideClick(window, click->position().toPoint(), m_model.overlays());
        }
        // The click is only observed: it still goes on to the widget under it.
        return false;
    }
    // A shortcut is asked for first: the tour's keys win over the menus'.
    const bool shortcutOverride = event->type() == QEvent::ShortcutOverride;
    if ((event->type() != QEvent::KeyPress && !shortcutOverride) || !watched->isWidgetType())
        return false;
    // A key press is offered to the focused widget (or the window without
    // one) and then to its parents: act on the first offer only.
    QWidget* focus = QApplication::focusWidget();
    auto* widget = static_cast<QWidget*>(watched);
    // A press that the focused widget ignores comes by again for its parent; without this test one
    // key could act twice.
    if (focus ? widget != focus : !widget->isWindow())
        return false;
    // An open menu or dropdown has its own keys first, over the tour's too.
    if (QApplication::activePopupWidget() || m_model.overlays().dropdown())
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    // Qt asks with ShortcutOverride before it tries its shortcuts, and accepting the question
    // makes the press arrive as an ordinary KeyPress. The tour thus meets one press twice: first
    // to claim it, then to act on it.
    if (tourKey(key, !shortcutOverride)) {
        event->accept();
        return true;
    }
    // The keys below act on the press itself and leave the shortcut question to the focused
    // widget.
    if (shortcutOverride)
        return false;
    // A field left focused on a hidden page takes no keys from the person; a
    // focused button keeps the keys that press it.
    const bool typing = focus && focus->isVisible()
        && (isTextEditor(focus) || ScreenShortcut::pressesFocusedButton(focus, key.key(), key.modifiers()));
    // The inbox keys act on the main window; the tray's panel has keys of its own.
    const bool inMainWindow = widget->window()->objectName().startsWith(QLatin1String("main"));
    // The order matters because each step acts as it answers, and || stops at the first that took
    // the key. Removing a saved search and undoing a toast are not tied to the main window, the
    // other three are.
    return removeSelectedSavedSearch(key) || undoToast(key, typing)
        || (inMainWindow
            && (publishInboxKey(key, typing) || publishChangesKey(key, typing) || settingsKey(key, typing)));
}

bool MainWindowKeys::tourKey(const QKeyEvent& key, bool act)
{
    // Claiming and acting share one switch, so they cannot disagree about which keys belong to the
    // tour. Only the effect hangs on `act`; without that test a single Right could advance two
    // steps.
    Tour& tour = m_model.tour();
    if (!tour.shownStep())
        return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
        if (act)
            tour.advanceTour();
        return true;
    case Qt::Key_Left:
        if (act)
            tour.stepTourBack();
        return true;
    case Qt::Key_Escape:
        if (act)
            tour.endTour();
        return true;
    default:
        return false;
    }
}

bool MainWindowKeys::removeSelectedSavedSearch(const QKeyEvent& key)
{
    Inbox& inbox = m_model.inbox();
    if (key.key() != Qt::Key_Backspace || !(key.modifiers() & Qt::ControlModifier) || !m_model.overlays().showSearch()
        || !inbox.searchSelectedSaved)
        return false;
    // A copy, which stays valid whatever the removal does to searchSelectedSaved.
    const SavedSearch saved = *inbox.searchSelectedSaved;
    inbox.removeSavedSearch(saved);
    return true;
}

bool MainWindowKeys::undoToast(const QKeyEvent& key, bool typing)
{
    Overlays& overlays = m_model.overlays();
    const UndoKey press{.section = m_model.navigation().section(),
        .undoOffered = bool(overlays.toastUndo()),
        .overlayShowing = overlays.overlayShowing(),
        .modifiers = key.modifiers(),
        .key = key.key(),
        .typing = typing};
    if (!isUndoKey(press))
        return false;
    // Held in a local so that the function outlives the toast it came from. The toast is dismissed
    // before the undo runs, so a toast shown by the undo itself stays up.
    const std::function<void()> undo = overlays.toastUndo();
    if (undo) {
        overlays.dismissToast();
        undo();
    }
    return true;
}

bool MainWindowKeys::publishInboxKey(const QKeyEvent& key, bool typing)
{
    const Overlays& overlays = m_model.overlays();
    // The press is judged by the text it types, not by its key code. The gate holds what must be
    // true of the application, and inboxKey weighs the two; no command leaves the key to the next
    // step.
    const InboxKeyPress press{.modifiers = key.modifiers(), .textHasFocus = typing, .text = key.text()};
    const InboxKeyGate gate{.ready = m_model.session().phase().kind == Session::Phase::Kind::ready,
        .inInbox = m_model.navigation().section() == AppSection::inbox,
        .conversationsLoaded = m_model.repositories().conversationsLoaded(),
        .overlayShowing = overlays.overlayShowing() || overlays.confirm() || m_model.navigation().showWelcome()};
    const std::optional<InboxKey> command = inboxKey(press, gate);
    if (!command)
        return false;
    m_model.inbox().publishInboxCommand(*command);
    return true;
}

bool MainWindowKeys::publishChangesKey(const QKeyEvent& key, bool typing)
{
    const Overlays& overlays = m_model.overlays();
    const Navigation& navigation = m_model.navigation();
    const ChangesKeyPress press{
        .modifiers = key.modifiers(), .textHasFocus = typing, .text = key.text(), .key = key.key()};
    // Each overlay is passed on by itself, unlike in the inbox's gate, which folds them into one
    // flag.
    const ChangesKeyGate gate{.ready = m_model.session().phase().kind == Session::Phase::Kind::ready,
        .inChanges = navigation.section() == AppSection::changes,
        .comingSoon = navigation.isComingSoon(AppSection::changes),
        .welcome = navigation.showWelcome(),
        .search = overlays.showSearch(),
        .newRepo = overlays.showNewRepo(),
        .feedback = overlays.showFeedback(),
        .newThread = overlays.formShowing(),
        .confirm = bool(overlays.confirm()),
        .dropdown = bool(overlays.dropdown())};
    const std::optional<ChangesKey> command = changesKey(press, gate);
    if (!command)
        return false;
    m_model.changesRequests().setCommand(ChangesCommand{.key = *command});
    return true;
}

bool MainWindowKeys::settingsKey(const QKeyEvent& key, bool typing)
{
    const Overlays& overlays = m_model.overlays();
    SettingsState& settings = m_model.settings();
    SettingsList* list = settings.shownList();
    const bool overlay = overlays.overlayShowing() || overlays.confirm() || m_model.navigation().showWelcome();
    // A shown list is needed for the pane digits too, not just for the list's own keys.
    if (!list || m_model.navigation().section() != AppSection::settings)
        return false;
    // The panes' keys, 1 to 6, with no modifier and nothing over the screen.
    const QString text = key.text();
    // The size is tested before text[0] is read, since keys such as Shift type no text.
    if (!typing && !overlay && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        && text.size() == 1 && text[0] >= QLatin1Char('1') && text[0] <= QLatin1Char('6')) {
        // "1" has the digit value 1 and gives index 0, "6" gives index 5, so allSettingsPanes()
        // must hold at least six panes.
        settings.setPane(allSettingsPanes()[text[0].digitValue() - 1]);
        return true;
    }
    const std::optional<ListKey> listKey = settingsListKey(key.key(), key.modifiers(), text, typing, overlay);
    // A key that settingsListKey knows but the list does not take counts as unused and goes on to
    // the focused widget.
    return listKey && list->press(*listKey, list->lines());
}
