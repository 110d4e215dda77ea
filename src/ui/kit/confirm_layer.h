#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

class OverlayLayer;
class QGraphicsOpacityEffect;
class StyledButton;
struct ConfirmRequest;

// Draws the window's confirmation card next to the control that asked for it
// (centred over a dimmed window without a known anchor), over a backdrop that
// takes every click and cancels. Cancel closes it; accept closes it, then runs
// the request's action, once. Fades in over 0.14 s. GUI thread only.
class ConfirmLayer : public QWidget {
    Q_OBJECT
public:
    ConfirmLayer(OverlayLayer& layer, QWidget* parent);

    void showRequest(std::shared_ptr<const ConfirmRequest> request);

    void cancel();
    void accept();

    // Whether confirming takes Ctrl+Return rather than Return alone.
    static bool needsControl(const ConfirmRequest& request);

    // What the user sees, for tests.
    QWidget* card() const { return m_card; }
    StyledButton* confirmButton() const { return m_confirmButton; }
    StyledButton* cancelButton() const { return m_cancelButton; }
    bool dimmed() const { return !m_anchored; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void place();
    void refreshConfirm();
    void fadeTo(double opacity);

    OverlayLayer& m_layer;
    std::shared_ptr<const ConfirmRequest> m_request;
    QPointer<QWidget> m_card;
    StyledButton* m_confirmButton = nullptr;
    StyledButton* m_cancelButton = nullptr;
    bool m_anchored = false;
    QPointer<QGraphicsOpacityEffect> m_fadeEffect; // only while fading
    QVariantAnimation m_fade;
};
