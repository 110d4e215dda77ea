#pragma once

#include "ui/kit/plain_button.h"

#include <functional>

// A clickable key hint at the end of a row: "↵ open", "del remove",
// "esc cancel". Its label is bright under the pointer, else light when
// `bright` (the row holds the cursor), else dim; a faint wash shows under the
// pointer. The whole rectangle takes the click and runs `action`. GUI thread only.
class KeyAction : public PlainButton {
    Q_OBJECT
public:
    KeyAction(const QString& label, bool bright, std::function<void()> action, QWidget* parent = nullptr);

    // The label's colour as drawn now.
    QColor labelColour() const;

private:
    void paintHint(QPainter& painter, const QRectF& frame) const;

    QString m_label;
    bool m_bright = false;
};
