#pragma once

#include <QVariantAnimation>
#include <QWidget>

// The segmented control of tab rows: lower-case words between slashes, the
// selected one underlined by a bar that glides to a new selection, in a strip
// that scrolls sideways when the words do not fit and fades at an edge that
// hides some of them. A screen reader sees its words as page tabs. Tab
// reaches the strip: Left and Right (Home, End) move the kit's focus ring
// between the words, Return or Space choose the ringed one. GUI thread only.
class GlassSegments : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QString value;
        QString title;
    };

    GlassSegments(QList<Option> options, QString selection, QWidget* parent = nullptr);

    const QList<Option>& options() const { return m_options; }
    QString selection() const { return m_selection; }
    // Moves the underline (and scrolls the strip) to the option; no signal.
    void setSelection(const QString& value);
    // Chooses the option as a click on it does.
    void choose(const QString& value);

    // How much content each edge hides, and whether everything fits.
    struct Overflow {
        double leading;
        double trailing;
        bool fits;
    };
    static Overflow overflow(double offset, double contentWidth, double containerWidth);

    // What the user sees, for tests: the strip's scroll, the underline and an
    // option's label in the widget's coordinates, and the words drawn.
    double scrollOffset() const { return m_offset; }
    QRectF underline() const;
    QRectF labelFrame(const QString& value) const;
    QStringList shownTexts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A click chose another option.
    void selectionChanged(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Piece {
        QString text;
        QRectF frame; // in content coordinates
        int option; // −1 for a separator
    };
    void layOut();
    double contentWidth() const;
    QRectF underlineFor(const QString& value) const; // in content coordinates
    void scrollIntoView(const QString& value);
    void scrollTo(double offset);

    QList<Option> m_options;
    QString m_selection;
    QList<Piece> m_pieces;
    double m_lineHeight = 0;
    double m_offset = 0;
    QRectF m_underline;
    int m_pressed = -1;
    int m_ringed = -1; // the option the keyboard stands on
    bool m_keyboardFocus = false;
    QVariantAnimation m_glide;
    QVariantAnimation m_scroll;
};
