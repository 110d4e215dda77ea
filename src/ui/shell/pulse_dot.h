#pragma once

#include <QWidget>

class QVariantAnimation;

// A green 6-point dot that sends out a fading ring every 1.6 s while shown:
// the ring grows to 2.2 times the dot and fades out. The widget is as large
// as the grown ring, the dot at its centre. GUI thread only.
class PulseDot : public QWidget {
    Q_OBJECT
public:
    explicit PulseDot(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_pulse;
};
