/*
 * Turns a chain of pull requests into a one-line row of widgets, in two stages. The static items
 * function decides which entries stand alone and which fold into a gap; the constructor then walks
 * that list and makes a button or a label for each, with a separator between neighbours. A clicked
 * button reports its number through the row's open signal. The widgets are built once from the
 * chain passed in, so a changed chain needs a new row.
 */
#include "ui/pulls/stack_row.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/fonts.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace {

constexpr double fontSize = TypeScale::detail.size;
constexpr double spacing = 6;
constexpr double captionGap = 4;
constexpr double markGap = 4;
constexpr double stepPadding = Spacing::snug;
constexpr double stepHeight = 20;
constexpr double stepRadius = 4;
constexpr qsizetype shownWhole = 5;

QColor markColour(const QString& status)
{
    if (status == u"approved")
        return Palette::accent;
    if (status == u"changes")
        return Palette::danger;
    // Merged and draft share this colour and differ only by their symbol.
    return Palette::faint;
}

// One pull request of the row: its number and mark.
class StepButton final : public QAbstractButton {
public:
    StepButton(const StackPull& pull, bool current, QWidget* parent)
        : QAbstractButton(parent)
        , m_pull(pull)
        , m_current(current)
    {
        setText(QStringLiteral("#") + QString::number(pull.number));
        // A disabled button sends no clicks and is skipped by the Tab key, so open is not emitted
        // for the current pull request.
        setEnabled(!current);
        setCursor(current ? Qt::ArrowCursor : Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFocusPolicy(Qt::TabFocus);
        keepKeyFocusRing(this);
        followTextSize(this);
    }

    QSize sizeHint() const override
    {
        // Adds up the same parts that paintEvent places: padding, number, gap, mark, padding. A
        // number 21.3 wide and a mark 7.1 wide need 32.4 plus both paddings, rounded up. Without a
        // mark its gap is dropped too.
        const QFontMetricsF metrics(monoFont(fontSize));
        const QString mark = StackRow::mark(m_pull.status());
        double width = metrics.horizontalAdvance(text()) + 2 * stepPadding;
        if (!mark.isEmpty())
            width += markGap + metrics.horizontalAdvance(mark);
        return {int(std::ceil(width)), int(stepHeight)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_current)
            Surfaces::fill(painter, rect(), stepRadius, Palette::white(0.07));
        // The strike-out goes by the state field in capitals, while the mark goes by the
        // lower-case word from status().
        const bool merged = m_pull.state == u"MERGED";
        QFont font = monoFont(fontSize);
        const QFontMetricsF metrics(font);
        font.setStrikeOut(merged);
        painter.setFont(font);
        // Being current outranks being merged for the colour, but the number is still struck
        // through.
        painter.setPen(m_current ? Palette::bright : merged ? Palette::faint : Palette::dim);
        const double numberWidth = metrics.horizontalAdvance(text());
        // The extra point keeps a fractional text width from clipping the last digit.
        painter.drawText(QRectF(stepPadding, 0, numberWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        const QString mark = StackRow::mark(m_pull.status());
        if (mark.isEmpty())
            return;
        // The mark is drawn with the same font, so the line through the number has to be switched
        // off first.
        font.setStrikeOut(false);
        painter.setFont(font);
        painter.setPen(markColour(m_pull.status()));
        painter.drawText(
            QRectF(stepPadding + numberWidth + markGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, mark);
    }

private:
    StackPull m_pull;
    bool m_current;
};

KitLabel* text(const QString& words, const QColor& colour, QWidget* parent)
{
    return new KitLabel(words, KitLabel::Style{.size = fontSize, .colour = colour}, parent);
}

QString line(const StackPull& pull) { return QStringLiteral("#") + QString::number(pull.number) + u' ' + pull.title; }

}

// Up to five entries are all shown. In a longer chain the two ends, the current entry and its
// neighbours stay, and each run between them becomes one gap. With 8 entries and the current one
// at index 4, indexes 0, 3, 4, 5 and 7 are steps, 1 and 2 share a gap, and 6 gets its own.
QList<StackRow::Item> StackRow::items(const QList<StackPull>& chain, qint64 current)
{
    QList<Item> list;
    if (chain.isEmpty())
        return list;
    // A number that is not in the chain leaves this at 0, so the first entry is treated as
    // current.
    qsizetype at = 0;
    for (qsizetype i = 0; i < chain.size(); ++i) {
        if (chain[i].number == current) {
            at = i;
            break;
        }
    }
    const qsizetype last = chain.size() - 1;
    for (qsizetype i = 0; i < chain.size(); ++i) {
        // At either end, at - 1 or at + 1 falls outside the chain and simply matches no index.
        const bool shown = chain.size() <= shownWhole || i == 0 || i == at - 1 || i == at || i == at + 1 || i == last;
        // A step holds exactly one pull request; the constructor relies on that when it takes the
        // first.
        if (shown)
            list.append({Item::Kind::step, {chain[i]}});
        else if (!list.isEmpty() && list.last().kind == Item::Kind::gap)
            list.last().pulls.append(chain[i]);
        else
            list.append({Item::Kind::gap, {chain[i]}});
    }
    return list;
}

QString StackRow::mark(const QString& status)
{
    if (status == u"merged")
        return QStringLiteral("⇢");
    if (status == u"approved")
        return QStringLiteral("✓");
    if (status == u"changes")
        return QStringLiteral("✕");
    if (status == u"draft")
        return QStringLiteral("◌");
    return {};
}

StackRow::StackRow(QList<StackPull> chain, qint64 current, QWidget* parent)
    : QWidget(parent)
{
    auto* row = bareRow(this, int(spacing));
    // Ties the widget's size to the layout's hint, so the row follows its contents and cannot be
    // stretched.
    row->setSizeConstraint(QLayout::SetFixedSize);

    qsizetype position = 0;
    for (qsizetype i = 0; i < chain.size(); ++i) {
        if (chain[i].number == current)
            position = i;
    }
    row->addWidget(text(QStringLiteral("stack ") + QString::number(position + 1) + QStringLiteral(" of ")
                           + QString::number(chain.size()),
                       Palette::dim, this),
        0, Qt::AlignVCenter);
    row->addSpacing(int(captionGap));

    bool first = true;
    for (const Item& item : items(chain, current)) {
        if (!first)
            row->addWidget(text(QStringLiteral("›"), Palette::faint, this), 0, Qt::AlignVCenter);
        first = false;
        if (item.kind == Item::Kind::gap) {
            QStringList lines;
            // Each folded pull request gets its own line in the tip, in chain order.
            for (const StackPull& pull : item.pulls)
                lines.append(line(pull));
            KitLabel* gap = text(QStringLiteral("…"), Palette::faint, this);
            attachTip(gap, lines.join(u'\n'));
            row->addWidget(gap, 0, Qt::AlignVCenter);
            continue;
        }
        const StackPull& pull = item.pulls.first();
        auto* step = new StepButton(pull, pull.number == current, this);
        step->setObjectName(QStringLiteral("pull-") + QString::number(pull.number));
        attachTip(step, line(pull) + QStringLiteral(" · ") + pull.status());
        // Copied for the handler, because pull refers into a list that exists only while this loop
        // runs.
        const qint64 number = pull.number;
        connect(step, &QAbstractButton::clicked, this, [this, number] { Q_EMIT open(number); });
        row->addWidget(step, 0, Qt::AlignVCenter);
    }
}
