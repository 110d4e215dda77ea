#pragma once

#include <QDateTime>
#include <QLabel>

#include <optional>

// The one-line age of a screen's data inside an empty state: how long ago it
// was last refreshed and when the next refresh comes, counting every second
// while shown. It takes its font and colour from its container.
//
// GUI thread only.
class SyncLine : public QLabel {
    Q_OBJECT
public:
    explicit SyncLine(std::optional<QDateTime> lastSync = std::nullopt, QWidget* parent = nullptr);

    void setLastSync(std::optional<QDateTime> lastSync);

    // "not checked yet"; "checked 12s ago · next in 48s" within the minute;
    // "checked 3m ago · checking…" after it.
    static QString text(const std::optional<QDateTime>& lastSync, const QDateTime& now);

private:
    std::optional<QDateTime> m_lastSync;
};
