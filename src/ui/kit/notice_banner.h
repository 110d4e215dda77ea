#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class KitLabel;
class PlainButton;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QVariantAnimation;

// The slim amber banner under the top bar that tells of a trouble outside the
// application (features switched off, GitHub in trouble): an amber dot on the
// first line's baseline, the sentences in mono 12 wrapped to the width, the
// caller's trailing controls and a cross with the tip "Hide until this
// changes", on an amber wash of 6 % with a 1-point amber border at 20 %,
// rounded 8, inset 8 points left, right and below. It shows only while it
// has a text, fading in and out. The cross calls `hide`, which is expected to
// take the text away. GUI thread only.
class NoticeBanner : public QWidget {
    Q_OBJECT
public:
    explicit NoticeBanner(std::function<void()> hide, QWidget* parent = nullptr);

    // Shows the text (fading in when hidden), or fades out and hides.
    void present(const std::optional<QString>& text);
    QString text() const;
    // Whether it shows or is fading in.
    bool presented() const { return m_presented; }
    // Places `control` before the cross, aligned with the first line.
    void addTrailing(QWidget* control);
    PlainButton* hideButton() const { return m_hide; }
    // The painted banner inside the insets.
    QWidget* frame() const { return m_frame; }

private:
    void fade(bool in);

    QWidget* m_frame;
    QHBoxLayout* m_row;
    KitLabel* m_text;
    PlainButton* m_hide;
    QGraphicsOpacityEffect* m_opacity;
    QPointer<QVariantAnimation> m_fade;
    bool m_presented = false;
};
