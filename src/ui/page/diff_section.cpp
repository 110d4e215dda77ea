#include "ui/page/diff_section.h"

#include "pulls/diff/diff_file_block.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/page/empty_layout.h"

#include <QBoxLayout>

DiffSection::DiffSection(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
}

void DiffSection::show(const QList<DiffLine>& diff, const std::optional<QString>& loadError)
{
    emptyLayout(m_column);
    if (diff.isEmpty()) {
        m_state = loadError ? QStringLiteral("failed") : QStringLiteral("loading");
        if (!loadError)
            m_column->addWidget(new KitLabel(QStringLiteral("Loading the diff…"), {.size = 13, .colour = Palette::faint}));
        return;
    }
    m_state = QStringLiteral("files");
    const QList<DiffFileBlock> blocks = diffFileBlocks(diff);
    int added = 0;
    int deleted = 0;
    for (const DiffFileBlock& block : blocks) {
        added += addedLineCount(block.rows);
        deleted += deletedLineCount(block.rows);
    }
    auto* summary = new QHBoxLayout;
    summary->setSpacing(10);
    summary->addWidget(new KitLabel(QStringLiteral("files"), {.size = 11, .weight = QFont::Medium, .colour = Palette::faint,
                                                                 .tracking = 1.6, .upper = true}));
    summary->addWidget(new KitLabel(QString::number(blocks.size()), {.size = 12, .colour = Palette::dim}));
    summary->addWidget(new KitLabel(QStringLiteral("+") + QString::number(added), {.size = 12, .colour = Palette::good}));
    summary->addWidget(new KitLabel(QStringLiteral("−") + QString::number(deleted), {.size = 12, .colour = Palette::danger}));
    summary->addStretch(1);
    m_column->addLayout(summary);
    for (const DiffFileBlock& block : blocks) {
        if (block.path.isEmpty())
            continue;
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new KitLabel(block.path, {.size = 13, .colour = Palette::soft, .elide = Qt::ElideMiddle}), 1);
        const int adds = addedLineCount(block.rows);
        const int dels = deletedLineCount(block.rows);
        row->addWidget(new KitLabel(QStringLiteral("+") + QString::number(adds),
            {.size = 12, .colour = adds > 0 ? Palette::good : Palette::faint}));
        row->addWidget(new KitLabel(QStringLiteral("−") + QString::number(dels),
            {.size = 12, .colour = dels > 0 ? Palette::danger : Palette::faint}));
        m_column->addLayout(row);
    }
}
