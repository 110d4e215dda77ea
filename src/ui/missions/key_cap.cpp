/*
 * Draws a key's name centred on a small rounded cap, as a widget of fixed size that lets the mouse
 * through to whatever lies behind it.
 */
#include "ui/missions/key_cap.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QPainter>
#include <QWidget>

namespace {

// Only names a key: it takes no clicks and is no control a screen reader offers.
class KeyCapView : public QWidget {
public:
    KeyCapView(const QString& key, int width)
        : m_key(key)
        , m_width(width)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(key);
        followTextSize(this);
    }

    QSize sizeHint() const override
    {
        // A width above 0 wins, so a width of 40 gives 40 by 20 whatever the name; 0, the default,
        // measures the name instead.
        return m_width > 0 ? QSize(m_width, 20) : paddedTextSize(m_key, TypeScale::caption.font(), 6, 20);
    }
    // The same as the size hint, so a tight layout cannot squeeze the cap below its text.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, rect(), 5, Palette::white(0.04));
        painter.setFont(TypeScale::caption.font());
        painter.setPen(Palette::faint);
        painter.drawText(rect(), Qt::AlignCenter, m_key);
    }

private:
    QString m_key;
    int m_width;
};

}

// The cap comes without a parent: the caller must put it in a layout or give it one, or else
// delete it.
QWidget* keyCap(const QString& key, int width) { return new KeyCapView(key, width); }
