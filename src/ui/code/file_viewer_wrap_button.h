#pragma once

#include <QAbstractButton>

class TipHover;

// The file viewer's "wrap lines" switch: a small plain button with a
// check-box symbol, ticked while long lines wrap, and a tip that says what
// the current setting does. It shows the state it is given; the owner acts
// on its clicks. GUI thread only.
class FileViewerWrapButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit FileViewerWrapButton(QWidget* parent = nullptr);

    void setWrap(bool wrap);
    bool wrap() const { return m_wrap; }
    QString tip() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_wrap = true;
    TipHover* m_tip;
};
