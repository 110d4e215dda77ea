/*
 * Stacks a release's highlights, its notes and its earlier notes in one column, in that order,
 * built once in the constructor. A non-empty `earlier` alone switches to the combined form, which
 * adds two headings and brightens the release's own notes. The helpers return widgets without a
 * parent, and the layouts hand them to this widget when they are added.
 */
#include "ui/settings/release_notes_lines.h"

#include "maker/app_release.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_block.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>

namespace {

// The dot keeps to the top, so it stays beside the first line when the text wraps. The text has
// the only stretch and takes the width that is left.
QWidget* noteLine(const QString& text, bool bright)
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing::base);
    row->addWidget(new KitLabel(QStringLiteral("·"),
                       {.size = TypeScale::detail.size, .colour = bright ? Palette::bright : Palette::faint}),
        0, Qt::AlignTop);
    row->addWidget(
        new TextBlock(text, {.font = TypeScale::detail.font(), .colour = bright ? Palette::bright : Palette::dim}), 1);
    return line;
}

KitLabel* heading(const QString& text, const QColor& colour)
{
    return new KitLabel(text, {.size = TypeScale::caption.size, .weight = QFont::Medium, .colour = colour});
}

}

ReleaseNotesLines::ReleaseNotesLines(const Release& release, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("releaseNotes"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing::base);
    for (const Highlight& highlight : release.highlights) {
        // Each highlight has its own layout so that its title and detail sit 3 apart, while whole
        // highlights keep the column's wider-scoped spacing.
        auto* block = new QVBoxLayout;
        block->setSpacing(3);
        block->addWidget(new KitLabel(
            highlight.title, {.size = TypeScale::body.size, .weight = QFont::Medium, .colour = Palette::bright}));
        block->addWidget(new TextBlock(highlight.detail, {.font = TypeScale::detail.font(), .colour = Palette::dim}));
        column->addLayout(block);
    }
    // The heading divides two lists, so it is left out when either is empty.
    if (!release.highlights.isEmpty() && !release.notes.isEmpty()) {
        column->addSpacing(Spacing::tight);
        column->addWidget(heading(QStringLiteral("also"), Palette::faint));
    }
    // A title "Beta 3" gives "new in beta 3". The heading depends on `earlier` alone, so it is
    // drawn even when `notes` is empty.
    const bool combined = !release.earlier.isEmpty();
    if (combined)
        column->addWidget(heading(QStringLiteral("new in ") + release.title.toLower(), Palette::bright));
    for (const QString& note : release.notes)
        column->addWidget(noteLine(note, combined));
    if (combined) {
        column->addSpacing(Spacing::snug);
        column->addWidget(heading(QStringLiteral("earlier betas"), Palette::faint));
        for (const QString& note : release.earlier)
            column->addWidget(noteLine(note, false));
    }
}
