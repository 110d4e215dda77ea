/*
 * Keeps three pieces in a row and picks their spacing, and whether the status shows, by comparing
 * natural widths with the width at hand. New content and each resize both end in fit(), which
 * works from the texts' full widths and not from the present layout, so a dropped status returns
 * once there is room.
 */
#include "ui/changes/change_detail_title.h"

#include "ui/changes/change_count_stat.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QHBoxLayout>

namespace {

constexpr double titleSize = TypeScale::primary.size;
constexpr int changeDetailTitleInnerGap = 8;
constexpr int wideGap = 22;
constexpr int narrowGap = 14;

KitLabel* label(const QString& text, const QColor& colour, QWidget* parent, Qt::TextElideMode elide = Qt::ElideNone)
{
    KitLabel::Style style;
    style.size = titleSize;
    style.colour = colour;
    style.elide = elide;
    return new KitLabel(text, style, parent);
}

}

ChangeDetailTitle::ChangeDetailTitle(QWidget* parent)
    : QWidget(parent)
{
    m_file = new QWidget(this);
    auto* file = bareRow(m_file, changeDetailTitleInnerGap);
    file->addWidget(label(QStringLiteral("file"), Palette::dim, m_file));
    m_letter = label(QString(), Palette::faint, m_file);
    file->addWidget(m_letter);
    m_path = label(QString(), Palette::text, m_file, Qt::ElideLeft);
    // The path's own width is ignored, so a long path cannot push the other pieces out; it takes
    // what they leave and is cut there.
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    file->addWidget(m_path, 1);
    m_pathTip = attachTip(m_path, QString());

    m_status = new QWidget(this);
    auto* status = bareRow(m_status, changeDetailTitleInnerGap);
    status->addWidget(label(QStringLiteral("status"), Palette::dim, m_status));
    m_statusWords = label(QString(), Palette::text, m_status);
    status->addWidget(m_statusWords);
    m_status->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    m_counts = new ChangeCountStat(0, 0, this);

    m_row = bareRow(this, wideGap);
    m_row->addWidget(m_file, 1);
    m_row->addWidget(m_status);
    m_row->addWidget(m_counts);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ChangeDetailTitle::setContent(
    const QString& letter, const QString& path, const QString& status, qint64 adds, qint64 dels)
{
    m_letter->setText(letter);
    m_path->setText(path);
    m_pathTip->setText(path);
    m_statusWords->setText(status);
    m_counts->setCounts(adds, dels);
    // Either count alone is enough: 0 and 3 show, 0 and 0 hide. This must come before fit(), which
    // counts a hidden stat as no width.
    m_counts->setVisible(adds + dels >= 1);
    updateGeometry();
    fit();
}

// isHidden tells whether the piece itself was hidden, so the answer also holds before the window
// is on screen.
bool ChangeDetailTitle::showsStatus() const { return !m_status->isHidden(); }

bool ChangeDetailTitle::showsCounts() const { return !m_counts->isHidden(); }

int ChangeDetailTitle::pieceSpacing() const { return m_row->spacing(); }

void ChangeDetailTitle::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit();
}

// The word, the letter and the whole uncut path with the two gaps between them, plus 2 to spare.
int ChangeDetailTitle::fileWidth() const
{
    return 2 * changeDetailTitleInnerGap + m_file->layout()->itemAt(0)->widget()->sizeHint().width()
        + m_letter->sizeHint().width() + m_path->fontMetrics().horizontalAdvance(m_path->givenText()) + 2;
}

int ChangeDetailTitle::countsWidth() const { return m_counts->isHidden() ? 0 : m_counts->sizeHint().width(); }

// With a file piece of 200, a status of 90 and counts of 70, a gap of 22 gives 404, a gap of 14
// gives 388, and 14 without the status gives 284.
int ChangeDetailTitle::rowWidth(int gap, bool status) const
{
    const int counts = countsWidth();
    return fileWidth() + (status ? gap + m_status->sizeHint().width() : 0) + (counts > 0 ? gap + counts : 0);
}

QSize ChangeDetailTitle::sizeHint() const { return {rowWidth(wideGap, true), QWidget::sizeHint().height()}; }

// With those widths, 410 keeps the wide gaps, 390 takes the narrow ones, and 300 drops the status.
// Below 284 nothing more is dropped and the path is cut.
void ChangeDetailTitle::fit()
{
    const int available = width();
    const bool wide = rowWidth(wideGap, true) <= available;
    m_row->setSpacing(wide ? wideGap : narrowGap);
    m_status->setVisible(wide || rowWidth(narrowGap, true) <= available);
}
