#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

// A request for the window's confirmation card, shown next to the control that
// registered `anchor` (centred over a dimmed window without one). Cancelling
// closes it; confirming closes it, then runs `action`. A plain value.
struct ConfirmRequest {
    QUuid id = QUuid::createUuid();
    QString title;
    std::optional<QString> subject; // one line under the title, cut at the tail
    std::optional<QString> warning; // shown as "✕ …"; also moves the key to Ctrl+Return
    QString message;
    QString confirm; // the confirm button's text, unless `label` is given
    bool destructive = false; // danger tone and the Ctrl+Return key
    std::optional<QString> anchor; // the anchor id of the control that asked
    // Custom content under the message (an anchored editor), made when shown.
    std::function<QWidget*()> content;
    // Evaluated whenever the card is drawn or its content is used, so the
    // confirm button follows edits made in the content.
    std::function<QString()> label;
    std::function<bool()> enabled; // absent: always enabled
    std::function<void()> action;
};
