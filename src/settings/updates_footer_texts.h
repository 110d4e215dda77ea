#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class Updates;

// What the updates footer at the foot of the settings' panes says, without
// widgets.
namespace UpdatesFooterTexts {

// "v0.6.0 beta 3" (short: "v0.6.0 β3"); any other version whole after "v";
// a "-dev" build ends in " · dev".
QString versionLabel(const QString& version, bool shortForm);

// What the updater is doing, or why it does not run.
struct Status {
    enum class Dot { none, bright, dim };
    QString text;
    Dot dot = Dot::none;
    bool bright = false; // the text's shade: bright, else dim
};

struct UpdaterState {
    bool enabled = false;
    bool managedOff = false;
    std::optional<QString> available;
    bool checking = false;
    std::optional<QDateTime> lastChecked;
    std::optional<QString> lastFailure; // why the last check learnt nothing
};

Status status(const UpdaterState& state, bool longForm, const QDateTime& now);

// What the updater shows now.
UpdaterState stateOf(const Updates& updates);

// The toast that answers Check for Updates… once its check has ended.
QString checkReport(const UpdaterState& state, const QString& running);

// "just now", "12m ago", "3h ago", "2d ago" for the seconds since the last check.
QString lastCheckAge(qint64 seconds);

}
