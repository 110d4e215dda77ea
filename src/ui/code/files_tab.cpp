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
#include "ui/kit/kit_label.h"
#include "ui/kit/layout_clearing.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_box.h"
#include "ui/kit/screen_headers.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr double rowHeight = 36;
constexpr int glyphColumn = 14;

KitLabel* glyph(const QString& text, const QColor& colour)
{
    auto* label = new KitLabel(text, {.size = TypeScale::primary.size, .colour = colour});
    label->setFixedWidth(glyphColumn);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

BoxRow* parentRow(RepoDetail& page, bool last)
{
    auto* row = new BoxRow(last, rowHeight, [&page] { page.goUp(); });
    row->setObjectName(QStringLiteral("parentRow"));
    row->content()->addWidget(glyph(QStringLiteral("↰"), Palette::faint));
    row->content()->addWidget(
        new KitLabel(QStringLiteral(".."), {.size = TypeScale::primary.size, .colour = Palette::dim}), 1);
    return row;
}

BoxRow* entryRow(RepoDetail& page, const GHContent& entry, bool last)
{
    auto* row = new BoxRow(last, rowHeight, [&page, entry] { page.openEntry(entry); });
    row->setObjectName(QStringLiteral("entry:") + entry.path);
    const bool folder = isFolder(entry);
    row->content()->addWidget(
        folder ? glyph(QStringLiteral("▸"), Palette::text) : glyph(QStringLiteral("·"), Palette::faint));
    row->content()->addWidget(new KitLabel(folder ? entry.name + u'/' : entry.name,
                                  {.size = TypeScale::primary.size,
                                      .colour = folder ? Palette::text : Palette::soft,
                                      .elide = Qt::ElideMiddle}),
        1);
    if (!folder)
        row->content()->addWidget(
            new KitLabel(byteCountText(entry.size), {.size = TypeScale::detail.size, .colour = Palette::faint}));
    return row;
}

QWidget* chipRow(const QList<QWidget*>& chips)
{
    auto* holder = new QWidget;
    auto* row = bareRow(holder, 6);
    for (QWidget* chip : chips)
        row->addWidget(chip, 0, Qt::AlignVCenter);
    return holder;
}

} // namespace

FilesTab::FilesTab(RepoDetail& page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("filesTab"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    bind(this, page.changes(), RepoDetail::Change::dir | RepoDetail::Change::entries | RepoDetail::Change::file,
        [this] { rebuild(); });
}

void FilesTab::rebuild()
{
    deleteLayoutItems(m_column);
    m_column->addWidget(header());
    const std::optional<FileText>& file = m_page.file();
    auto* box = new RowBox(new CrumbRow(m_page, file ? file->path : m_page.dir()), this);
    if (file) {
        auto* viewer = new FileViewer;
        viewer->setObjectName(QStringLiteral("fileViewer"));
        viewer->setFile(*file);
        box->content()->addWidget(viewer);
    } else {
        box->content()->addWidget(listing());
    }
    m_column->addWidget(box);
    m_column->addStretch(1);
}

QWidget* FilesTab::header()
{
    const std::optional<FileText>& file = m_page.file();
    if (!file) {
        const QString dir = m_page.dir();
        StyledButton* history = fileChip(QStringLiteral("history"), [this, dir] { m_page.showHistory(dir); });
        attachTip(history, dir.isEmpty() ? QStringLiteral("Every commit") : QStringLiteral("Commits that touch ") + dir,
            std::nullopt, false);
        QWidget* web = headerLink(QStringLiteral("on github"), QStringLiteral("↗"),
            [address = treeAddress(m_page.repo(), dir)] { openExternal(address); });
        web->setObjectName(QStringLiteral("onGithub"));
        return new TabHeader(QStringLiteral("Files"), m_page.directorySummary(), chipRow({history, web}), this);
    }
    const FileText shown = *file;
    QList<QWidget*> chips{fileChip(QStringLiteral("history"), [this, path = shown.path] { m_page.showHistory(path); })};
    if (!shown.binary)
        chips << fileChip(QStringLiteral("copy"), [this, shown] { m_page.copyFile(shown); });
    chips << fileChip(QStringLiteral("close"), [this] { m_page.closeFile(); });
    const QString detail =
        shown.binary ? QStringLiteral("binary") : QStringLiteral("%1 lines").arg(viewerLineCount(shown.content));
    return new TabHeader(QStringLiteral("Files"), detail, chipRow(chips), this);
}

QWidget* FilesTab::listing()
{
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("listing"));
    auto* column = bareColumn(rows, 0);
    const QList<GHContent>& entries = m_page.entries();
    if (!m_page.dir().isEmpty())
        column->addWidget(parentRow(m_page, entries.isEmpty()));
    for (qsizetype i = 0; i < entries.size(); ++i)
        column->addWidget(entryRow(m_page, entries[i], i + 1 == entries.size()));
    return rows;
}
