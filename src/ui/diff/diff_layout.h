#pragma once

#include "pulls/diff/diff_view_model.h"
#include "pulls/diff/diff_view_state.h"
#include "ui/diff/diff_metrics.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

// Where everything of a diff stands: the file index, each file's header and,
// for unfolded files, every row with the note area under it, as plain
// rectangles from the top of the content. The widget paints only the items in
// its visible range and places note widgets over the rows that have one.
// Built again on a change of inputs, state, width or an animation step, and
// changed in place when only a note area's height changed; plain arithmetic,
// no fonts. GUI thread (any thread, really: it is a value).
//
// Lazy mode: above 120 shown rows the whole column, and above 300 rows a
// single file, has its note areas made only when they come near the screen;
// until then their height is the estimate the owner gives. Smaller diffs make
// every note area at once, so their geometry is exact from the start.
struct DiffLayoutItem {
    enum class Kind { index, header, hunk, line };
    Kind kind = Kind::line;
    int block = -1;
    int row = -1; // index within the block's rows
    double top = 0;
    double height = 0; // the line and, for a line row, its note area
    double note = 0; // the note area's height within `height`, padding included

    double bottom() const { return top + height; }
    double lineHeight() const { return height - note; }
    // Where it is painted in a content `width` wide: the file index whole,
    // any other item without its note area.
    QRectF rect(double width) const { return QRectF(0, top, width, kind == Kind::index ? height : lineHeight()); }
};

struct DiffLayoutBlock {
    int block = 0;
    double top = 0;
    double bottom = 0;
    bool folded = false;
    // While a fold animates: the share of the rows shown (0 folded, 1 open).
    double reveal = 1;
    int firstItem = 0; // the header (or first row, for a block without a path)
    int endItem = 0;
};

class DiffLayout {
public:
    // What the note area under a row needs in height at the content's width,
    // its padding included; 0 when none belongs to the anchor.
    using NoteHeight = std::function<double(const QString& anchor, int block, double width)>;

    struct Inputs {
        const DiffViewModel* model = nullptr;
        const DiffViewState* state = nullptr;
        bool rowsFirst = false;
        double width = 800;
        DiffMetrics metrics;
        // Per block id, the share of rows shown while its fold animates.
        QHash<int, double> reveal;
        NoteHeight noteHeight;
    };

    static constexpr int lazyColumnRows = 120;
    static constexpr int lazyFileRows = 300;
    static constexpr int indexFiles = 4;
    static constexpr double quietHeaderHeight = 36;
    static constexpr double buttonHeaderHeight = 40;
    static constexpr double hunkHeight = 24;
    static constexpr double stripHeight = 32;
    static constexpr double panelHeadingHeight = 34;
    static constexpr double panelRowHeight = 26;
    static constexpr double indexGap = 12;
    static constexpr double blockGap = 12;
    static constexpr double rowPadding = 3.5;
    static constexpr double gutterGap = 10;
    static constexpr double markerWidth = 16;
    static constexpr double codeTrail = 16;

    static DiffLayout build(const Inputs& inputs);

    // Rows the diff shows: every row of every file, except those of folded
    // files in the full presentation. Known before the layout is built, so
    // the owner can tell which note areas to make at once.
    static int visibleRows(const DiffViewModel& model, const DiffViewState& state, bool rowsFirst);
    static bool lazyColumn(int visibleRows) { return visibleRows > lazyColumnRows; }
    static bool lazyFile(const DiffFileBlock& block) { return block.rows.size() > lazyFileRows; }

    const QList<DiffLayoutItem>& items() const { return m_items; }
    const QList<DiffLayoutBlock>& blocks() const { return m_blocks; }
    double height() const { return m_height; }

    int visibleRowCount() const { return m_visibleRows; }
    bool lazy() const { return lazyColumn(m_visibleRows); }
    bool lazyRows(int block) const;
    // Whether the note area of a row of `block` is made only near the screen.
    bool lazyNotes(int block) const { return lazy() || lazyRows(block); }

    bool hasIndex() const { return m_namedBlocks >= indexFiles; }
    int namedBlockCount() const { return m_namedBlocks; }

    // Items overlapping [top, bottom), as a half-open index range.
    std::pair<int, int> range(double top, double bottom) const;
    // The item at a content y, or -1.
    int itemAt(double y) const;
    // The item of that kind, block and row, or -1.
    int find(DiffLayoutItem::Kind kind, int block, int row) const;

    // Gives the line item `index` a note area `note` high and moves what
    // stands below it by the difference, measuring no other row: the same
    // geometry a whole build with that height gives. False, and nothing
    // changed, for an item that is no line or whose file a fold is moving.
    bool setNote(int index, double note);

    // The top of what a scroll identifier names ("file:", "line:", "hunk:");
    // absent when nothing shown carries it.
    std::optional<double> topOf(const QString& scrollId) const;

    // The x where a row's code starts, and how many characters fit on a line.
    double codeLeft() const;
    int charsPerLine() const { return m_charsPerLine; }
    double width() const { return m_width; }
    const DiffMetrics& metrics() const { return m_metrics; }

private:
    QList<DiffLayoutItem> m_items;
    QList<DiffLayoutBlock> m_blocks;
    QList<int> m_blockRows;
    const DiffViewModel* m_model = nullptr;
    DiffMetrics m_metrics;
    double m_width = 0;
    double m_height = 0;
    int m_charsPerLine = 1;
    int m_visibleRows = 0;
    int m_namedBlocks = 0;
};

// The height of the file index in its form, 0 when the diff has fewer than
// four files; its gap below included.
double diffIndexHeight(int files, bool rowsFirst);
