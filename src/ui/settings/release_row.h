#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class KeyAction;
struct Release;

// One release of the updates pane: "v" and its version, its day, its title,
// "installed" on the running one, the number of changes and, outside beta
// mode, "↵ open" or "↵ close"; its notes under it while open. A click on
// the row runs `tap`. GUI thread only.
class ReleaseRow : public QWidget {
    Q_OBJECT
public:
    struct Values {
        bool current = false;
        bool open = false;
        bool installed = false;
        bool latestBeta = false; // the combined beta entry: always open, no hint
        std::function<void()> tap;
    };

    ReleaseRow(const Release& release, const Values& values, QWidget* parent = nullptr);

    // "Dec 4" in the person's language for "2026-12-04"; any other text as it is.
    static QString dayText(const QString& date);
    // "1 change", "7 changes": notes, highlights and earlier notes together.
    static QString changeCount(const Release& release);

    KeyAction* hint() const { return m_hint; }

private:
    KeyAction* m_hint = nullptr;
};
