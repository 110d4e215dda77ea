#pragma once

#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

// Renders views of the pull-request operations into PNG files under the
// build folder (ui-snapshots/pulls/, or QUILLMORE_SNAPSHOT_DIR), for a person
// to look at.
namespace PullsSnapshot {

inline QString folder()
{
    const QString chosen = qEnvironmentVariable("QUILLMORE_SNAPSHOT_DIR");
    const QString path =
        chosen.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../ui-snapshots/pulls") : chosen;
    QDir().mkpath(path);
    return QDir(path).absolutePath();
}

// A floating card, as the confirmation that holds the view draws it.
class Card : public QWidget {
public:
    explicit Card(QWidget* content)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(36, 32, 36, 36);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Palette::sheet);
        Surfaces::card(painter, QRectF(rect()).adjusted(20, 16, -20, -20));
    }
};

inline void save(QWidget& widget, const QString& name)
{
    widget.adjustSize();
    widget.show();
    QApplication::processEvents();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Palette::sheet);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    ASSERT_TRUE(image.save(folder() + u'/' + name + QStringLiteral(".png")));
}

}
