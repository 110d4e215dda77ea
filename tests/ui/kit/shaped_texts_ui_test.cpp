#include "ui/kit/fonts.h"
#include "ui/kit/shaped_texts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
namespace shaped_texts_ui_test {

// `text` drawn at a baseline in `font`, by the kept shapes or by the painter itself.
QImage drawn(const QFont& font, const QString& text, bool kept)
{
    QImage image(420, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(230, 200, 120));
    if (kept)
        ShapedTexts::in(font).draw(painter, QPointF(6, 26), text);
    else
        painter.drawText(QPointF(6, 26), text);
    return image;
}

// A kept shape paints what the painter paints, in each font it was kept for,
// drawn again after many others came between, and past the length it keeps.
TEST(ShapedTexts, PaintWhatThePainterPaintsInEachFont)
{
    const QString code = QStringLiteral("if (cache.find(key) != end) return *it; // ünï 😀");
    const QString minified = QString(2500, u'x');
    for (const QFont& font : {monoFont(12.5), monoFont(15, QFont::Medium), plainFont(13)}) {
        SCOPED_TRACE(font.key().toStdString());
        EXPECT_EQ(drawn(font, code, true), drawn(font, code, false));
        for (int i = 0; i < 13000; ++i) {
            QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&scratch);
            painter.setFont(font);
            ShapedTexts::in(font).draw(painter, QPointF(0, 0), QString::number(i));
        }
        EXPECT_EQ(drawn(font, code, true), drawn(font, code, false));
        EXPECT_EQ(drawn(font, minified, true), drawn(font, minified, false));
    }
}

}
}
