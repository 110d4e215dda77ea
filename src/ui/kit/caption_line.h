#pragma once

#include <QFont>
#include <QWidget>

// The one-line caption an empty text box shows over its top-leading corner:
// the text in dark grey, cut at its end with "…" when it does not fit, and
// skipped by screen readers. It takes no room at all while `shown` is false,
// so a box hides it with its first typed character. Clicks pass through to
// the box below. GUI thread only.
class CaptionLine : public QWidget {
    Q_OBJECT
public:
    CaptionLine(const QString& text, const QFont& font, QWidget* parent = nullptr);

    void setShown(bool shown);
    // The text as painted at the current width.
    QString shownText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
};
