#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class SyncLine;

// The texts of an empty main area.
struct EmptyContext {
    QString title;
    QString message;
    std::optional<QDateTime> lastSync; // the last good refresh; none before the first
    struct Action {
        QString label;
        std::function<void()> run;
    };
    std::optional<Action> action;
    // The sync line shows under the explanation; screens whose content is
    // not fetched from GitHub leave it out.
    bool showsSync = true;
};

// The empty state of a screen's main area: a faint line drawing of a card
// above the headline, the explanation, the sync line (unless the context
// leaves it out) and at most one button, centred in all the room it is given
// and clipped to it. GUI thread only.
class EmptyPane : public QWidget {
    Q_OBJECT
public:
    explicit EmptyPane(EmptyContext context, QWidget* parent = nullptr);

    // A newer good refresh; the sync line counts from it.
    void setLastSync(const std::optional<QDateTime>& lastSync);

private:
    SyncLine* m_syncLine = nullptr; // none when the context leaves the sync line out
};

// The line drawing of a card in an empty pane: an outlined circle and bars.
class EmptyCardArt : public QWidget {
    Q_OBJECT
public:
    explicit EmptyCardArt(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
