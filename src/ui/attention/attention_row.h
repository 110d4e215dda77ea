#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

// One row of the attention strip, the header or a line: a red mark, a title,
// a second row of coloured texts, and a chevron at the trailing edge (turned
// to point down while `down`). Painted; it takes clicks anywhere in its
// rectangle and hands them to its owner (`clicked`). Its accessible name is
// its title and second row's texts. GUI thread only.
class AttentionRow : public QWidget {
    Q_OBJECT
public:
    struct Part {
        QString text;
        QColor colour;
        bool truncates = false; // cut at its end when the row is too narrow
    };
    struct Content {
        QString mark;
        QString title;
        QList<Part> parts;
    };

    explicit AttentionRow(Content content, QWidget* parent = nullptr);

    const Content& content() const { return m_content; }
    void setDown(bool down);
    bool isDown() const { return m_down; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Content m_content;
    bool m_down = false;
};

// A repository's short name as the strip shows it: whole up to 18
// characters, else its first 10, "…" and its last 7.
QString stripName(const QString& shortName);
