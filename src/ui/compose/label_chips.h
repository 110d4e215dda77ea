#pragma once

#include "github/gh_label.h"

#include <QWidget>

#include <functional>

// The label chips of the new-thread panel, wrapped into lines: a dot in the
// label's colour and its name, brighter and outlined when picked. A click
// on a chip hands its name to `toggle`. GUI thread only.
class LabelChips : public QWidget {
    Q_OBJECT
public:
    LabelChips(std::function<bool(const QString&)> picked, std::function<void(const QString&)> toggle,
        QWidget* parent = nullptr);

    void setLabels(const QList<GHLabelInfo>& labels);
    // The chips' frames at the current width, for clicks and tests.
    QList<QRectF> chipFrames() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QRectF> framesAt(double width) const;

    std::function<bool(const QString&)> m_picked;
    std::function<void(const QString&)> m_toggle;
    QList<GHLabelInfo> m_labels;
};
