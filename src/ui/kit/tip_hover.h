#pragma once

#include "ui/kit/tip_region.h"

#include <QObject>
#include <QString>

#include <optional>

class QWidget;

// The hover tip of one control. When the pointer has rested on the control for
// 0.45 s with no click or key press meanwhile (nor in the half second before
// the check), the tip of the control's window shows this text; leaving or
// hiding the control takes its own tip away. The wait runs on the window's
// model clock. Owned by the control. GUI thread only.
class TipHover : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 delayMs = TipRegion::delayMs;

    // The text describes the control to a screen reader, whose name is what it
    // shows; `names`: the control shows no words (an icon), so the text is its
    // name instead.
    TipHover(QWidget* control, QString text, std::optional<QString> shortcut, bool names);

    void setText(const QString& text);
    QString text() const { return m_text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_control;
    TipRegion* m_region;
    QString m_text;
    std::optional<QString> m_shortcut;
    bool m_names;
};

// Gives `control` a hover tip; an empty text shows none.
TipHover* attachTip(
    QWidget* control, const QString& text, const std::optional<QString>& shortcut = std::nullopt, bool names = false);
