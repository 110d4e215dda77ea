#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;

// The strip under the conversation list: counted toggles such as "3 bots" or
// "2 done". Parts with a count of 0 don't show; with none left the strip
// shows nothing at all, not even its top rule. GUI thread only.
class InboxFooter : public QWidget {
    Q_OBJECT
public:
    struct Part {
        QString word; // unique within the footer
        int count = 0;
        bool on = false;
        QString tip;
        std::function<void()> action;
    };

    explicit InboxFooter(QWidget* parent = nullptr);

    void setParts(const QList<Part>& parts);

    // What shows, for tests: "2 done" for each shown part, in order.
    QStringList shownParts() const;
    // Clicks the shown part with this word; false when it doesn't show.
    bool click(const QString& word);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Part> m_shown;
    QHBoxLayout* m_row;
};
