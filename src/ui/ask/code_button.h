#pragma once

#include "ui/kit/button_look.h"

#include <QAbstractButton>

#include <variant>

// The chip of a suggestion: 12-point label, body text (primary under the
// pointer), 26 high, on a white wash of 5 %, 8 % hovered, 10 % pressed.
struct CodeChipStyle {
    ButtonLook look(ButtonState state) const;
};

// The light filled button of the main actions: 12.5-point medium label in
// near-black on primary text, 28 high; the fill at 80 % while pressed.
struct CodePrimaryButtonStyle {
    ButtonLook look(ButtonState state) const;
};

// A text button drawn in one of the two styles above; the whole rectangle
// takes clicks and the pointer. GUI thread only.
class CodeButton final : public QAbstractButton {
    Q_OBJECT
public:
    using Style = std::variant<CodeChipStyle, CodePrimaryButtonStyle>;

    CodeButton(const QString& text, Style style, QWidget* parent = nullptr);

    // What is drawn now.
    ButtonLook look() const;
    bool hovered() const { return m_hover; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Style m_style;
    bool m_hover = false;
};
