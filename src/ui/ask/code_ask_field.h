#pragma once

#include "ui/kit/text_box.h"

// The ask box's text field: 13.5-point fixed-pitch text on no background of
// its own, growing from one to six lines before it scrolls, with the
// placeholder as its caption and accessibility label. Return and Ctrl+Return
// submit; Shift+Return breaks the line. GUI thread only.
class CodeAskField final : public TextBox {
    Q_OBJECT
public:
    explicit CodeAskField(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void submitted();
    void focusChanged(bool focused);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    int wantedHeight() const;
};
