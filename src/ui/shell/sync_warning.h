#pragma once

#include "model/start_failure.h"

#include <QWidget>

class PlainButton;
class Repositories;

// Names a failed sync of the shown repository and retries it on a click:
// "✕ offline · retrying in 12s · retry". Hidden (no space) while the last sync
// did not fail; disabled while a retry runs. `stretch` puts "retry" at the
// trailing end (the strip under the list panel); otherwise a "·" precedes it
// (inside the status bar). The countdown runs on the window's model clock.
// GUI thread only; `repositories` outlives it.
class SyncWarning : public QWidget {
    Q_OBJECT
public:
    SyncWarning(Repositories& repositories, bool stretch, QWidget* parent = nullptr);

    // "offline", "gh token expired", …
    static QString kindLabel(StartFailure::Kind kind);
    // The failure's hint, a line break, "last synced 09:05 · " when known, then
    // "click to retry now".
    static QString tipText(const StartFailure& failure, const std::optional<QDateTime>& lastSync);

private:
    void rebuild();

    Repositories& m_repositories;
    bool m_stretch;
    PlainButton* m_button = nullptr;
};
