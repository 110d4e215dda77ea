#pragma once

#include "ui/kit/button_styles.h"
#include "ui/kit/mini_button_style.h"
#include "ui/kit/segment_style.h"

#include <QAbstractButton>

#include <optional>
#include <variant>

using ButtonStyle = std::variant<ProminentButtonStyle, GlassButtonStyle, ChipButtonStyle, CodeChipStyle,
    CodePrimaryButtonStyle, ControlButtonStyle, MiniButtonStyle, SegmentStyle>;

// A text button drawn in one of the kit's styles. The whole rectangle takes
// clicks; the pointer's hover, the press and the enabled state pick the look.
// An optional symbol of the kit's icon set goes before the text, in the
// label's colour; the text alone names the button. An optional key after the text names the key that does the same: as
// a chip (a small outlined box) or as a hint (small text in the label's colour at 60 %, as the forms' submit buttons
// show it).
//
// GUI thread only.
class StyledButton : public QAbstractButton {
    Q_OBJECT
public:
    StyledButton(const QString& text, ButtonStyle style, QWidget* parent = nullptr);

    void setStyle(ButtonStyle style);
    // The symbol's name ("wand.and.stars"), empty for none, drawn `side`
    // points large as the text size scales it.
    void setSymbol(const QString& symbol, double side);
    QString symbol() const { return m_symbol; }
    void setKeyChip(std::optional<QString> key);
    std::optional<QString> keyChip() const { return m_keyChip; }
    void setKeyHint(std::optional<QString> key);
    std::optional<QString> keyHint() const { return m_keyHint; }

    // What is drawn now (for the eye and for tests).
    ButtonLook look() const;
    bool hovered() const { return m_hover; }

    QSize sizeHint() const override;

    // The key chip: the key's name in a small outlined box.
    static QSizeF keyChipSize(const QString& key);
    static void paintKeyChip(QPainter& painter, const QRectF& rect, const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The room the symbol takes before the text, with its gap; 0 without one.
    double symbolWidth() const;

    ButtonStyle m_style;
    QString m_symbol;
    double m_symbolSide = 0;
    std::optional<QString> m_keyChip;
    std::optional<QString> m_keyHint;
    bool m_hover = false;
};
