#pragma once

#include "markdown/markdown_block.h"
#include "markdown/repo_pictures.h"

#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class InlineLayout;
class MarkdownImage;
class MarkdownTableView;
class StyledButton;

// The one Markdown renderer that pages embed: the blocks of `text` (through
// the shared parse cache) drawn as a vertical list, folded after `foldAfter`
// blocks behind a "show N more ↓" button. `images` is the base address of
// relative pictures; without it no picture is loaded and images show their
// alt text. Made with `files`, its folder is the base and the pictures
// inside it are the repository's files (RepoPictures). `chat` makes text
// smaller and tighter for bubbles and comments. Redrawn when the emoji list
// arrives and when the text size changes.
//
// Clicked links are handed out through linkActivated; the embedder passes
// them to Opener::openLink, which opens only http, https and mail links and
// shows GitHub conversations inside the application.
//
// Its text is selectable: a drag selects across blocks, a double click
// selects a word, and Ctrl+C or the right-click menu's "Copy" puts the plain
// text on the clipboard. Any redraw of the blocks ends the selection.
//
// GUI thread only.
class MarkdownView : public QWidget {
    Q_OBJECT
public:
    MarkdownView(const QString& text, int foldAfter, std::optional<QUrl> images, bool chat, QWidget* parent = nullptr);
    MarkdownView(const QString& text, int foldAfter, const RepoPictures& files, bool chat, QWidget* parent = nullptr);
    ~MarkdownView() override;

    const QString& text() const { return m_text; }
    bool expanded() const { return m_expanded; }
    // Shows every block, the height growing on a spring.
    void expand();

    // The blocks shown now and the fold button's label (empty without one).
    qsizetype shownBlocks() const;
    QString foldLabel() const;
    // Where each shown block sits at the current width: its top and height.
    QList<QRectF> blockRects() const;

    // The selection as copied: blocks on lines of their own, table cells
    // apart by tabs; empty without one.
    QString selectedText() const;
    // The shown blocks' text as a copy of all of it reads; a screen reader
    // hears it as the view's name.
    QString shownText() const;
    void selectAll();
    void copy() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void linkActivated(const QString& address);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Piece;
    struct Segment;
    // A caret position: the index of a piece of running text and the
    // position inside it.
    struct Spot {
        int segment = 0;
        int position = 0;
        friend auto operator<=>(const Spot&, const Spot&) = default;
    };

    MarkdownView(const QString& text, int foldAfter, std::optional<QUrl> images, std::optional<RepoPictures> files,
        bool chat, QWidget* parent);

    QList<Segment> segments() const;
    Spot spotAt(QPointF point) const;
    void select(Spot anchor, Spot cursor);
    void clearSelection();
    void openMenu(QPointF point);

    void rebuild();
    // Names the view and lays it out at its width once it shows: a view made
    // only to measure a height needs neither.
    void settle();
    double layout(double width) const;
    QString linkAt(QPointF point) const;

    QString m_text;
    int m_foldAfter;
    std::optional<QUrl> m_images;
    std::optional<RepoPictures> m_files;
    bool m_chat;
    bool m_expanded = false;
    bool m_settled = false;
    QList<MarkdownBlock> m_blocks;
    std::vector<std::unique_ptr<Piece>> m_pieces;
    StyledButton* m_fold = nullptr;
    std::optional<Spot> m_anchor;
    std::optional<Spot> m_cursor;
    bool m_dragging = false;
    double m_reveal = 1; // how far the unfolding has come, on the spring
    double m_revealFrom = 0; // the folded height it started from
    QString m_pressedLink;
    mutable double m_laidWidth = -1;
    mutable double m_laidHeight = 0;
};
