#pragma once

#include "model/drop_state.h"
#include "ui/inbox/inbox_row.h"
#include "ui/kit/painted_list.h"

#include <QDateTime>

#include <functional>
#include <memory>

class EmptyListArt;

// The scrolling list of the conversations screen, painted: group headers,
// inbox rows, the header and rows of the hidden section, and the empty-list
// picture, on the kit's painted list. The rows are values with their actions:
// a left click on a row runs its action, a right click opens its menu in the
// window's dropdown, and resting on a row shows its tip. The selection is the
// row marked `on`, moved by the inbox keys, not by the list's own. GUI thread
// only.
class ConversationList : public PaintedList {
    Q_OBJECT
public:
    struct Entry {
        enum class Kind { groupHeader, row, hiddenHeader, hiddenRow };
        Kind kind = Kind::row;
        QString key; // a row's identity, used to scroll to it
        bool first = false; // a group header above the first row gets less room

        // Group and hidden headers: the name as given (drawn upper-cased).
        QString title;
        // The bots header: their count and its tip, and the "merge…" button
        // when there are dependency updates to approve.
        std::optional<int> botCount;
        int updates = 0;
        std::function<void()> merge;

        // Rows.
        InboxRow row;
        QString tip;
        std::optional<QString> tipShortcut;
        QString menuId;
        std::function<QList<DropItem>()> menu;
        std::function<void()> action;

        // Hidden rows: the badge, the condensed title and the trailing text.
        QString badge;
        QString hiddenTitle;
        QString trailing;
    };

    explicit ConversationList(QWidget* parent = nullptr);
    ~ConversationList() override;

    // Replaces what the list shows; `now` is the list's time. `emptyArt` shows
    // the empty-list picture after the entries.
    void setEntries(QList<Entry> entries, const QDateTime& now, bool emptyArt);
    const QList<Entry>& entries() const { return m_entries; }

    // For tests and the screen: the frame of the entry with this key in
    // viewport coordinates, and whether the empty-list picture shows.
    std::optional<QRectF> frameOf(const QString& key) const;
    bool showsEmptyArt() const;

private:
    class Rows;

    QList<Entry> m_entries;
    std::unique_ptr<Rows> m_rows;
    EmptyListArt* m_emptyArt;
};
