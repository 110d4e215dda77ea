#pragma once

#include "ui/kit/type_scale.h"
#include "ui/kit/text_box.h"

class ComposerState;

// The composer's text field: monospaced, on no background of its own,
// growing with its text between a least and a most number of lines (or
// points, for the side panel's box), with the placeholder as its caption
// and accessibility label. Its text and focus follow the composer's state
// both ways. Keys: Ctrl+Return sends; in the sheet Return submits the chosen
// start (Shift+Return breaks the line) and the arrow keys move the choice.
// GUI thread only.
class ComposerField : public TextBox {
    Q_OBJECT
public:
    struct Shape {
        double fontSize = TypeScale::prompt.size;
        int minLines = 1;
        int maxLines = 6;
        // The panel's box: its height is the state's measured text height,
        // kept between 24 and 150 points.
        bool measured = false;
    };

    ComposerField(ComposerState& state, Shape shape, QWidget* parent = nullptr);

    // The placeholder, drawn while the text is empty.
    void setCaption(const QString& caption);
    QString caption() const { return placeholderText(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    double lines() const;
    double lineHeight() const;
    double slack() const;
    int wantedHeight() const;

    ComposerState& m_state;
    Shape m_shape;
};
