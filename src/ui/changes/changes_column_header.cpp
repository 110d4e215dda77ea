/*
 * Heads the changes column with a title, a file count, a path and two buttons, one for the review
 * and one to open the clone. Clicks go straight to the split. What the header shows is read back
 * from the split and the screen in refresh(), which runs once at the end of construction and again
 * on their change signals, so no copy of their state is kept here.
 */
#include "ui/changes/changes_column_header.h"

#include "changes/changes_screen_state.h"
#include "changes/changes_split.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "workingcopy/working_copy.h"

#include <QHBoxLayout>

using Change = ChangesScreenState::Change;

namespace {

constexpr double labelSize = TypeScale::secondary.size;
constexpr int afterReview = 10;

}

// Makes the trailing widget before the base is built, because both ListHeader's constructor and
// the body of the second constructor need the same one.
ChangesColumnHeader::ChangesColumnHeader(ChangesSplit& split, ChangesScreenState& screen, QWidget* parent)
    : ChangesColumnHeader(split, screen, new QWidget, parent)
{
}

ChangesColumnHeader::ChangesColumnHeader(
    ChangesSplit& split, ChangesScreenState& screen, QWidget* trailing, QWidget* parent)
    : ListHeader({}, trailing, parent)
    , m_split(split)
    , m_screen(screen)
    , m_review(new PlainButton(0))
    , m_reviewLabel(new KitLabel(split.reviewLabel(), {.size = labelSize, .colour = Palette::dim}))
    , m_open(new PlainButton(0))
{
    setObjectName(QStringLiteral("changesColumnHeader"));
    auto* row = bareRow(trailing, afterReview);
    m_review->setObjectName(QStringLiteral("reviewButton"));
    m_review->add(m_reviewLabel);
    m_reviewTip = attachTip(m_review, split.reviewTip(), QStringLiteral("r"));
    connect(m_review, &QAbstractButton::clicked, &split, &ChangesSplit::toggleReview);
    row->addWidget(m_review);
    m_open->setObjectName(QStringLiteral("openButton"));
    m_open->add(new KitLabel(QStringLiteral("open ↗"), {.size = labelSize, .colour = Palette::dim}));
    m_openTip = attachTip(m_open, split.openCloneTip());
    // The editor may be installed meanwhile: the tip names the one found now.
    connect(m_open, &PlainButton::hoverChanged, this, [this](bool hover) {
        if (hover)
            m_openTip->setText(m_split.openCloneTip());
    });
    connect(m_open, &QAbstractButton::clicked, &split, &ChangesSplit::openClone);
    row->addWidget(m_open);

    watch(this, screen.changes(), Change::status | Change::tab, [this] { refresh(); });
    // The review's label, tip and visibility come from the split, while the tab that colours the
    // label comes from the screen, so both are watched.
    watch(
        this, split.changes(), ChangesSplit::Change::reviewHook | ChangesSplit::Change::review, [this] { refresh(); });
    refresh();
}

void ChangesColumnHeader::refresh()
{
    m_reviewLabel->setText(m_split.reviewLabel());
    // The label is brighter while the review tab is the one open.
    m_reviewLabel->setColour(m_screen.tab() == ChangesTab::review ? Palette::text : Palette::dim);
    m_reviewTip->setText(m_split.reviewTip());
    m_review->setVisible(m_split.canReview());
    // Only a count of 1 takes "file"; 0 and 2 both take "files".
    const int files = m_split.fileCount();
    setContent({.title = QStringLiteral("Changes"),
        .count = files,
        .word = files == 1 ? QStringLiteral("file") : QStringLiteral("files"),
        .note = m_split.tildePath()});
}
