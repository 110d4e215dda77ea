#pragma once

#include "inbox/inbox_item.h"
#include "ui/kit/list_header.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>

class Inbox;
class Repositories;
class Session;
class Spinner;

// The panel that drops from the tray icon: a header counting the items that
// wait from people (bots apart), at most twelve waiting items grouped by age
// with bots last, a row leading to the rest, and four keys: open, search,
// refresh, quit. It shows the items it is given in their order and changes
// no state itself: it calls the actions it was handed.
//
// The lines under the header are rows of the kit's painted list, as tall as
// they are: the panel never scrolls.
//
// Reads, and redraws on: Inbox::everywhereLoaded and senders, Session::me,
// Repositories::refreshing, the text size. The tray (the application shell) owns the panel
// and gives it its width and background. GUI thread only.
class MenuBarList : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const InboxItem&)> open;
        std::function<void()> showAll;
        std::function<void()> bringWindow;
        std::function<void()> search;
        std::function<void()> refresh; // the model's sync, then the waiting searches
        std::function<void()> quit;
    };

    static constexpr int maxRows = 12;

    MenuBarList(Inbox& inbox, Session& session, Repositories& repositories, Actions actions, QWidget* parent = nullptr);
    ~MenuBarList() override;

    void setItems(const QList<InboxItem>& items);

    // What shows, for tests: the header's count, word and note, the body's
    // lines top to bottom (group headings upper-cased with their number,
    // rows as "tag repo title age"), and the frames of rows and keys.
    ListHeader* header() const { return m_header; }
    const ListHeader::Content& headerContent() const { return m_headerContent; }
    QStringList shownLines() const;
    QRect rowFrame(int index) const;
    QRect moreFrame() const;
    QRect keyFrame(const QString& label) const;

    // Sets the clock the groups and ages are read against (tests); the system
    // time otherwise.
    void setNow(std::function<QDateTime()> now);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();

    Inbox& m_inbox;
    Session& m_session;
    Repositories& m_repositories;
    Actions m_actions;
    QList<InboxItem> m_items;
    std::function<QDateTime()> m_now;
    ListHeader* m_header;
    ListHeader::Content m_headerContent;
    Spinner* m_spinner;
    class Lines;
    std::unique_ptr<Lines> m_rows;
    class Body;
    Body* m_body;
    class Footer;
    Footer* m_footer;
};
