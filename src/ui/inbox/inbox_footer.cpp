/*
 * Shows a row of clickable counts and rebuilds it whole on each setParts call. The parts to show
 * are kept in m_shown, and one child widget is laid out for each in the same order, so an index
 * into the list is also an index into the layout. A mouse release and a click by word both end in
 * the child's own click, which runs the part's action.
 */
#include "ui/inbox/inbox_footer.h"

#include "ui/kit/fonts.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double footerHeight = 40;
constexpr double partSpacing = 18;
constexpr double countGap = 6;

// One counted toggle: the count and its word, the whole rectangle clickable.
class FooterPart : public QWidget {
public:
    FooterPart(InboxFooter::Part part, QWidget* parent)
        : QWidget(parent)
        , m_part(std::move(part))
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(int(footerHeight));
        setAccessibleName(count() + u' ' + m_part.word);
        tellAsButton(this);
        attachTip(this, m_part.tip);
        followTextSize(this);
    }

    QSize sizeHint() const override
    {
        // Uses the font and gap that paintEvent draws with; rounding up keeps a fractional width
        // from cutting the last letter.
        const QFontMetricsF metrics(TypeScale::detail.font());
        return QSize(
            int(std::ceil(metrics.horizontalAdvance(count()) + countGap + metrics.horizontalAdvance(m_part.word))),
            int(footerHeight));
    }

    void click() const
    {
        // Calling an empty std::function would throw.
        if (m_part.action)
            m_part.action();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFont font = TypeScale::detail.font();
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
        painter.setPen(m_part.on ? Palette::text : Palette::dim);
        painter.drawText(QPointF(0, baseline), count());
        painter.setPen(m_part.on ? Palette::soft : Palette::faint);
        painter.drawText(QPointF(metrics.horizontalAdvance(count()) + countGap, baseline), m_part.word);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that was pressed, so dragging off before letting go
        // cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            click();
    }

private:
    QString count() const { return QString::number(m_part.count); }

    InboxFooter::Part m_part;
};

}

InboxFooter::InboxFooter(QWidget* parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(Spacing::loose, 0, Spacing::loose, 0);
    m_row->setSpacing(int(partSpacing));
    setVisible(false);
}

void InboxFooter::setParts(const QList<Part>& parts)
{
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop, so without this the old part would still show
            // beside the new ones.
            widget->hide();
            widget->deleteLater(); // a part may be running its own click
        }
        // takeAt hands over the item, and deleting it leaves its widget alone. The stretch comes
        // through here too, with no widget.
        delete item;
    }
    m_shown.clear();
    for (const Part& part : parts) {
        if (part.count > 0)
            m_shown << part;
    }
    for (const Part& part : std::as_const(m_shown))
        m_row->addWidget(new FooterPart(part, this));
    // Added last, it packs the parts to the left and leaves their layout indexes equal to those in
    // m_shown.
    m_row->addStretch(1);
    setVisible(!m_shown.isEmpty());
}

QStringList InboxFooter::shownParts() const
{
    QStringList shown;
    for (const Part& part : m_shown)
        shown << QString::number(part.count) + u' ' + part.word;
    return shown;
}

bool InboxFooter::click(const QString& word)
{
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i].word == word) {
            // The cast holds because setParts puts one FooterPart in the layout for each entry of
            // m_shown, before the stretch.
            static_cast<FooterPart*>(m_row->itemAt(int(i))->widget())->click();
            return true;
        }
    }
    return false;
}

void InboxFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), 1), Palette::rule);
}
