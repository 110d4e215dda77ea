/*
 * Shows either the current folder's listing or the open file under one header and crumb row, and
 * builds the whole column anew when the page reports a change of folder, entries or file. The
 * listing draws from a Rows object that the tab owns and reuses: rebuild() refills it and hands it
 * over as a plain pointer, so the old listing must be gone before the rows change or are
 * destroyed. Rows and chips alter nothing in the tab themselves; they call the page, and the tab
 * follows its changes.
 */
#include "ui/code/files_tab.h"

#include "code/file_lines.h"
#include "code/file_links.h"
#include "code/file_listing.h"
#include "code/repo_detail.h"
#include "github/github_downloads.h"
#include "model/showcase.h"
#include "ui/code/crumb_row.h"
#include "ui/code/file_chips.h"
#include "ui/code/file_viewer.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/boxed_list.h"
#include "ui/kit/fonts.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/layout_clearing.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/row_box.h"
#include "ui/kit/screen_headers.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr double filesTabRowHeight = 36;
constexpr double glyphColumn = 14;
constexpr double columnGap = 12;
constexpr double filesTabTextSize = TypeScale::primary.size;
constexpr double sizeSize = TypeScale::detail.size;

// Adding a chip to the row makes the holder its parent, so the chips live and die with the holder
// that is returned.
QWidget* chipRow(const QList<QWidget*>& chips)
{
    auto* holder = new QWidget;
    auto* row = bareRow(holder, 6);
    for (QWidget* chip : chips)
        row->addWidget(chip, 0, Qt::AlignVCenter);
    return holder;
}

} // namespace

// The folder's rows: the parent row first below the root, then its entries.
class FilesTab::Rows final : public ListRows {
public:
    explicit Rows(RepoDetail& page)
        : m_page(page)
    {
    }

    bool parent = false;
    QList<GHContent> entries;

    qsizetype count() const override { return entries.size() + (parent ? 1 : 0); }
    // The prefix keeps an entry apart from the parent row: a file whose path is "parentRow" gets
    // the key "entry:parentRow".
    QString key(qsizetype row) const override
    {
        const GHContent* shown = entry(row);
        return shown ? QStringLiteral("entry:") + shown->path : QStringLiteral("parentRow");
    }
    double height(qsizetype, double) const override { return filesTabRowHeight; }
    bool selectable(qsizetype) const override { return false; }
    bool clickable(qsizetype, int) const override { return true; }

    void activate(qsizetype row, int) override
    {
        // No entry stands for the parent row, here and in the methods below.
        if (const GHContent* shown = entry(row))
            m_page.openEntry(*shown);
        else
            m_page.goUp();
    }

    RowAccess access(qsizetype row, const QDateTime&) const override
    {
        const GHContent* shown = entry(row);
        if (!shown)
            return {QStringLiteral("..")};
        if (isFolder(*shown))
            return {shown->name + u'/'};
        return {shown->name + u' ' + byteCountText(shown->size)};
    }

    void paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const override
    {
        BoxedList::paintRowFrame(painter, context, true, row == count() - 1);
        const QRectF inner = context.rect.adjusted(BoxedList::padX, 0, -BoxedList::padX, 0);
        const QRectF glyph(inner.left(), inner.top(), glyphColumn, inner.height());
        // The right edge of the name's space. For a file it moves left by the size text and a gap:
        // from 400 with a size 40 wide it becomes 400 - 52 = 348, so a long name is cut before it
        // reaches the size. Folders and the parent row use the full width.
        double right = inner.right();
        const GHContent* shown = entry(row);
        const bool folder = shown && isFolder(*shown);
        if (shown && !folder) {
            const QFont font = monoFont(sizeSize);
            const QString size = byteCountText(shown->size);
            const double width = QFontMetricsF(font).horizontalAdvance(size);
            painter.setFont(font);
            painter.setPen(Palette::faint);
            painter.drawText(
                QRectF(right - width, inner.top(), width, inner.height()), Qt::AlignRight | Qt::AlignVCenter, size);
            right -= width + columnGap;
        }
        const QFont font = monoFont(filesTabTextSize);
        painter.setFont(font);
        // In a very narrow box the glyph, gaps and size can take more than there is; the floor of
        // 0 keeps the name's width from turning negative.
        const QRectF name(
            glyph.right() + columnGap, inner.top(), std::max(0.0, right - glyph.right() - columnGap), inner.height());
        if (!shown) {
            painter.setPen(Palette::faint);
            painter.drawText(glyph, Qt::AlignCenter, QStringLiteral("↰"));
            painter.setPen(Palette::dim);
            painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral(".."));
            return;
        }
        painter.setPen(folder ? Palette::text : Palette::faint);
        painter.drawText(glyph, Qt::AlignCenter, folder ? QStringLiteral("▸") : QStringLiteral("·"));
        painter.setPen(folder ? Palette::text : Palette::soft);
        // Cutting in the middle keeps the start of the name and its ending, so a file's extension
        // stays readable. A folder's slash is added before the cut and survives it too.
        painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(font).elidedText(folder ? shown->name + u'/' : shown->name, Qt::ElideMiddle, name.width()));
    }

private:
    // Turns a row number into an entry. With a parent row, row 0 gives -1 and so null, and row 1
    // gives entries[0]; without one, row 0 gives entries[0]. The row must be below count(). The
    // pointer leads into the entries list and holds until that list is replaced.
    const GHContent* entry(qsizetype row) const
    {
        const qsizetype at = row - (parent ? 1 : 0);
        return at >= 0 ? &entries[at] : nullptr;
    }

    RepoDetail& m_page;
};

FilesTab::FilesTab(RepoDetail& page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_column(new QVBoxLayout(this))
    , m_rows(std::make_unique<Rows>(page))
{
    setObjectName(QStringLiteral("filesTab"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    bind(this, page.changes(), RepoDetail::Change::dir | RepoDetail::Change::entries | RepoDetail::Change::file,
        [this] { rebuild(); });
}

// Members are destroyed before the QWidget base deletes its children, so without this step the
// listing would still hold a pointer to Rows after m_rows has freed it.
FilesTab::~FilesTab()
{
    // The listing paints from the rows until it goes.
    deleteLayoutItems(m_column);
}

// Builds the column from scratch: header, then a box under the crumb row with the file's viewer or
// the folder's rows. Key focus inside the tab is noted first and given to the new box at the end,
// because the widget that had it is removed in between.
void FilesTab::rebuild()
{
    // Return on a folder's row leaves the keys on the folder's list.
    const bool keys = holdsKeyFocus(this);
    // This comes before m_rows is refilled below, so the old listing does not meet rows that
    // changed under it.
    deleteLayoutItems(m_column);
    m_column->addWidget(header());
    const std::optional<FileText>& file = m_page.file();
    auto* crumbs = new CrumbRow(m_page, file ? file->path : m_page.dir());
    if (file) {
        auto* box = new RowBox(crumbs, this);
        auto* viewer = new FileViewer;
        viewer->setObjectName(QStringLiteral("fileViewer"));
        viewer->setFile(*file);
        box->content()->addWidget(viewer);
        m_column->addWidget(box);
        if (keys)
            giveKeyFocusWithin(box);
    } else {
        // The root has an empty path and nothing above it, so the parent row appears just for a
        // non-empty folder path.
        m_rows->parent = !m_page.dir().isEmpty();
        m_rows->entries = m_page.entries();
        auto* listing = new BoxedList(crumbs, this);
        listing->setObjectName(QStringLiteral("listing"));
        listing->setAccessibleName(QStringLiteral("Files"));
        // The rows are complete by now. The listing gets a plain pointer, and ownership stays with
        // m_rows.
        listing->setRows(m_rows.get());
        m_column->addWidget(listing);
        if (keys)
            listing->setFocus(Qt::TabFocusReason);
    }
    // Takes the spare height, so a short folder stays at the top of the tab instead of being
    // spread over it.
    m_column->addStretch(1);
}

QWidget* FilesTab::header()
{
    const std::optional<FileText>& file = m_page.file();
    if (!file) {
        // A copy, which the history chip keeps: it opens the history of the folder it was built
        // for, whatever the page's folder is by the time of the click.
        const QString dir = m_page.dir();
        StyledButton* history = fileChip(QStringLiteral("history"), [this, dir] { m_page.showHistory(dir); });
        attachTip(history, dir.isEmpty() ? QStringLiteral("Every commit") : QStringLiteral("Commits that touch ") + dir,
            std::nullopt);
        QWidget* web = headerLink(QStringLiteral("on github"), QStringLiteral("↗"),
            [address = treeAddress(m_page.repo(), dir)] { openExternal(address); });
        web->setObjectName(QStringLiteral("onGithub"));
        return new TabHeader(QStringLiteral("Files"), m_page.directorySummary(), chipRow({history, web}), this);
    }
    // Copied out of the page, because the chips' handlers run later, when the page may hold
    // another file or none. The copy chip carries the whole text with it.
    const FileText shown = *file;
    QList<QWidget*> chips{fileChip(QStringLiteral("history"), [this, path = shown.path] { m_page.showHistory(path); })};
    // Binary content has no text to put on the clipboard, so the chip is left out; the detail
    // beside the title says "binary" in place of a line count for the same reason.
    if (!shown.binary)
        chips << fileChip(QStringLiteral("copy"), [this, shown] { m_page.copyFile(shown); });
    chips << fileChip(QStringLiteral("close"), [this] { m_page.closeFile(); });
    const QString detail =
        shown.binary ? QStringLiteral("binary") : QStringLiteral("%1 lines").arg(viewerLineCount(shown.content));
    return new TabHeader(QStringLiteral("Files"), detail, chipRow(chips), this);
}
