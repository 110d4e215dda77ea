#pragma once

#include "ui/kit/plain_button.h"

#include <functional>

// The arrow button beside a setting's choice ("chevron.left" or
// "chevron.right"), 22 points square. Disabled while `enabled` is false.
// Enabled, it is bright under the pointer, mid when `shown` (its row holds the
// cursor), else faint; disabled it is fainter still. GUI thread only.
class ChoiceArrow : public PlainButton {
    Q_OBJECT
public:
    ChoiceArrow(
        const QString& symbol, bool enabled, bool shown, std::function<void()> action, QWidget* parent = nullptr);

    // The symbol's colour as drawn now.
    QColor symbolColour() const;

private:
    void paintArrow(QPainter& painter, const QRectF& frame) const;

    QString m_symbol;
    bool m_shown = false;
};
