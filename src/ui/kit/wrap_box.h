#pragma once

#include <QList>
#include <QWidget>

// Views at their own sizes (their size hints within their minimum and
// maximum sizes), left to right, wrapped into lines that take the box's
// width (wrapPlacements): `spacing` between views of a line, `lineSpacing`
// between lines. Alone it asks for one line; in a layout its height follows
// its width. Hidden views take no place. GUI thread only.
class WrapBox : public QWidget {
    Q_OBJECT
public:
    WrapBox(double spacing, double lineSpacing, QWidget* parent = nullptr);

    // Takes `view` as a child, after the others.
    void add(QWidget* view);
    // Where each shown view sits at `width`.
    QList<QRectF> framesAt(double width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QList<QWidget*> shown() const;
    QList<QSizeF> sizes() const;
    void place();

    double m_spacing;
    double m_lineSpacing;
    QList<QWidget*> m_views;
};
