#pragma once

#include "model/drop_state.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class Dropdown;
class Overlays;
class SavedReplies;

// The saved-replies button of a reply box: a speech-bubble face whose
// dropdown (upward, trailing, 340 wide, with a filter) inserts a saved reply
// into the box, saves what is typed, or opens the settings. It opens at
// every new open request of the box as well (Ctrl+Shift+R). The box's text
// is reached through `text` and `setText`. GUI thread only.
class SavedRepliesButton : public QWidget {
    Q_OBJECT
public:
    SavedRepliesButton(const QString& id, std::function<QString()> text, std::function<void(const QString&)> setText,
        SavedReplies& replies, Overlays& overlays, std::function<void()> openSettings, QWidget* parent = nullptr);

    Dropdown* dropdown() const { return m_dropdown; }
    // The box's counter of open requests: each change opens the list.
    void setOpenRequest(int request);

    // The entries for the box's `text` and the saved `replies`.
    struct Actions {
        std::function<void(const QString& reply)> insert;
        std::function<void()> saveTyped;
        std::function<void()> editReplies;
    };
    static QList<DropItem> items(const QString& text, const QStringList& replies, const Actions& actions);
    // The first line that is not empty, cut to 39 characters and "…" from 41
    // on, or followed by " …" when the reply goes on below it.
    static QString entryTitle(const QString& reply);
    // The box's text after inserting `reply`: the reply alone into a blank
    // box, else the trimmed text, a blank line and the reply.
    static QString insert(const QString& text, const QString& reply);

private:
    Dropdown* m_dropdown = nullptr;
};
