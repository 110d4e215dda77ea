#pragma once

#include "github/gh_label.h"

#include <QWidget>

#include <functional>

class PlainButton;

// The label chips of the new-thread panel, wrapped into lines: a dot in the
// label's colour and its name, brighter and outlined when picked, with the
// label's description as its tip. A click on a chip hands its name to
// `toggle`. GUI thread only.
class LabelChips : public QWidget {
    Q_OBJECT
public:
    LabelChips(std::function<bool(const QString&)> picked, std::function<void(const QString&)> toggle,
        QWidget* parent = nullptr);

    void setLabels(const QList<GHLabelInfo>& labels);
    // The chip of the i-th label, for tests.
    PlainButton* chip(qsizetype i) const { return m_chips.value(i); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // Repaints the chips after a change of the picked set.
    void refreshLooks();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QRectF> framesAt(double width) const;
    QList<QRectF> chipFrames() const;

    std::function<bool(const QString&)> m_picked;
    std::function<void(const QString&)> m_toggle;
    QList<GHLabelInfo> m_labels;
    QList<PlainButton*> m_chips;
};
