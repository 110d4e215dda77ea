#pragma once

#include "ui/kit/palette.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

// Renders `widget` at twice its size over the window's dark backdrop into
// <build>/ui-snapshots/<area>/<name>.png (or QUILLMORE_SNAPSHOT_DIR), for a
// person to look at.
inline void saveSnapshot(QWidget& widget, const QString& area, const QString& name)
{
    const QString chosen = qEnvironmentVariable("QUILLMORE_SNAPSHOT_DIR");
    const QString folder =
        chosen.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../ui-snapshots/") + area : chosen;
    QDir().mkpath(folder);
    QApplication::processEvents();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Palette::sheet);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    ASSERT_TRUE(image.save(QDir(folder).absoluteFilePath(name + QStringLiteral(".png"))));
}
