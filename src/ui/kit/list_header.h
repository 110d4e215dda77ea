#pragma once

#include <QWidget>

#include <optional>

// The title line above a list: the upper-case title, the count with its noun,
// and a note that shows only when it fits whole (it is dropped, never cut);
// the title gives way first, cut in its middle. A caller's view sits at the
// right end. GUI thread only.
class ListHeader : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString title;
        std::optional<int> count;
        QString word; // the noun after the count; may be empty
        std::optional<QString> note;
        bool highlight = false;
    };

    ListHeader(Content content, QWidget* trailing = nullptr, QWidget* parent = nullptr);

    // Also places the caller's view again, whose width may have changed with it.
    void setContent(Content content);

    const Content& content() const { return m_content; }
    // What is drawn now, for tests: the title as shown, and whether the note shows.
    QString shownTitle() const;
    bool showsNote() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Headline {
        QString title;
        bool note;
    };
    Headline headline() const;
    // The caller's view at the right end, at its current size hint.
    void placeTrailing();
    double countsWidth(bool withNote) const;
    double available() const;

    Content m_content;
    QWidget* m_trailing;
};
