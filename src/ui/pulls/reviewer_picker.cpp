/*
 * Shows a searchable list of reviewers and turns clicks on its rows into toggles on a shared
 * ReviewerChoice. A row holds no live state: it gets a copy of one person and a fixed picked flag,
 * and a change of filter, people, picks or loading replaces the whole list. A click therefore
 * travels from the row to the choice, back through its signal into rebuild, and a new row shows
 * the new tick. The search field and the choice's filter follow each other in both directions.
 */
#include "ui/pulls/reviewer_picker.h"

#include "ui/kit/avatar.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/picker_search_row.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int maxRows = 7;
constexpr double padX = Spacing::tight;
constexpr double reviewerGap = 8;
constexpr double markSide = 16;

// The tick box: a rounded square, filled and ticked when picked.
void paintTickBox(QPainter& painter, const QRectF& box, bool picked)
{
    const double side = scaleFontSize(12);
    // The square is centred in the box it is given, so callers can pass the full row height.
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    if (picked) {
        Surfaces::fill(painter, square, 3, Palette::bright);
        QPainterPath tick;
        tick.moveTo(square.left() + side * 0.25, square.center().y());
        tick.lineTo(square.left() + side * 0.43, square.top() + side * 0.7);
        tick.lineTo(square.left() + side * 0.77, square.top() + side * 0.3);
        painter.setPen(QPen(Palette::ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
    } else {
        painter.setPen(QPen(Palette::faint, 1.2));
        painter.setBrush(Qt::NoBrush);
        // Insetting by half the pen's width keeps the outline within the square that the picked
        // state fills.
        painter.drawRoundedRect(square.adjusted(0.6, 0.6, -0.6, -0.6), 3, 3);
    }
}

// The mark of a team (two heads) or of the hosted reviewer (a four-point star).
void paintMark(QPainter& painter, const QRectF& box, bool team)
{
    const double side = scaleFontSize(10);
    const QPointF c = box.center();
    painter.setPen(QPen(Palette::dim, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (team) {
        const double r = side * 0.18;
        painter.drawEllipse(QPointF(c.x() - side * 0.2, c.y() - side * 0.2), r, r);
        painter.drawEllipse(QPointF(c.x() + side * 0.22, c.y() - side * 0.25), r, r);
        // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is half a circle. Starting
        // at 0, on the right, it runs over the top and draws the shoulders below a head.
        painter.drawArc(QRectF(c.x() - side * 0.55, c.y() + side * 0.05, side * 0.7, side * 0.6), 0, 180 * 16);
        painter.drawArc(QRectF(c.x() - side * 0.1, c.y(), side * 0.65, side * 0.55), 0, 180 * 16);
        return;
    }
    QPainterPath star;
    const double r = side * 0.5;
    // The notches sit close to the centre to make the points slim: for a side of 10 the tips are 5
    // away, the notches 1.4 across and 1.4 up or down.
    const double inner = side * 0.14;
    star.moveTo(c.x(), c.y() - r);
    star.lineTo(c.x() + inner, c.y() - inner);
    star.lineTo(c.x() + r, c.y());
    star.lineTo(c.x() + inner, c.y() + inner);
    star.lineTo(c.x(), c.y() + r);
    star.lineTo(c.x() - inner, c.y() + inner);
    star.lineTo(c.x() - r, c.y());
    star.lineTo(c.x() - inner, c.y() - inner);
    star.closeSubpath();
    painter.drawPath(star);
}

}

ReviewerRow::ReviewerRow(const ReviewerChoice::Person& person, bool picked, double rowHeight, QWidget* parent)
    : QAbstractButton(parent)
    , m_person(person)
    , m_picked(picked)
    , m_rowHeight(rowHeight)
{
    setCursor(Qt::PointingHandCursor);
    // Without a focus policy, a click on a row leaves the keyboard in the search field, so typing
    // can go on.
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(int(std::round(rowHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(person.name);
    // Qt flips this checked state on a click, but paintEvent reads m_picked, so the drawn tick
    // changes only when rebuild makes a new row.
    setCheckable(true);
    setChecked(picked);
    // Teams and the "copilot" id get a drawn mark even when they carry an avatar. A person without
    // one is painted in paintEvent, so no child widget is needed there either.
    if (person.avatar && !person.id.startsWith(QLatin1String("team:")) && person.id != QLatin1String("copilot")) {
        auto* avatar = new Avatar(person.name, markSide, false, person.avatar, this);
        // Must match the mark's position in paintEvent, which adds up the same padding, tick width
        // and gap.
        const double x = padX + scaleFontSize(12) + reviewerGap;
        avatar->setGeometry(int(x), int((rowHeight - markSide) / 2), int(markSide), int(markSide));
        // Lets clicks on the picture through to the row, which would otherwise not toggle there.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

QColor ReviewerRow::noteColour(const QString& note)
{
    if (note == QLatin1String("approved"))
        return Palette::good;
    if (note == QLatin1String("changes requested"))
        return Palette::danger;
    return Palette::faint;
}

QSize ReviewerRow::sizeHint() const { return {240, int(std::round(m_rowHeight))}; }

void ReviewerRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse())
        Surfaces::fill(painter, rect(), 6, Palette::white(0.04));
    double x = padX;
    const double tickSide = scaleFontSize(12);
    paintTickBox(painter, QRectF(x, 0, tickSide, height()), m_picked);
    x += tickSide + reviewerGap;
    const QRectF markBox(x, (height() - markSide) / 2, markSide, markSide);
    // A person with an avatar matches neither branch, because the child widget already covers this
    // box. The space is skipped in every case, so the names line up.
    if (m_person.id == QLatin1String("copilot") || m_person.id.startsWith(QLatin1String("team:")))
        paintMark(painter, markBox, m_person.id != QLatin1String("copilot"));
    else if (!m_person.avatar)
        Avatar::paint(painter, markBox, m_person.name, false, QImage());
    x += markSide + reviewerGap;

    const QFont font = TypeScale::detail.font();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    double right = width() - padX;
    if (m_person.note) {
        // The note is placed first and keeps its full width; the name is shortened to what is
        // left. In a row 240 wide with a note of 60, the name must end at 174 less the right
        // padding.
        const double noteWidth = metrics.horizontalAdvance(*m_person.note);
        painter.setPen(noteColour(*m_person.note));
        painter.drawText(QRectF(right - noteWidth, 0, noteWidth, height()), Qt::AlignVCenter, *m_person.note);
        right -= noteWidth + 6;
    }
    painter.setPen(m_picked ? Palette::soft : Palette::dim);
    painter.drawText(QRectF(x, 0, std::max(0.0, right - x), height()), Qt::AlignVCenter,
        metrics.elidedText(m_person.name, Qt::ElideRight, std::max(0.0, right - x)));
}

ReviewerPicker::ReviewerPicker(ReviewerChoice& choice, double rowHeight, QWidget* parent)
    : QWidget(parent)
    , m_choice(choice)
    , m_rowHeight(rowHeight)
{
    auto* column = bareColumn(this, 6);

    auto* bar = new PickerSearchRow(QStringLiteral("find someone…"), this);
    m_search = bar->field();
    column->addWidget(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll);

    // Belongs to the scroll area and not to the list, so it survives each rebuild.
    m_empty = new KitLabel(QString(), {.size = TypeScale::detail.size, .colour = Palette::faint}, m_scroll);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(m_search, &QLineEdit::textChanged, &m_choice, &ReviewerChoice::setFilter);
    connect(&m_choice, &ReviewerChoice::filterChanged, this, [this] {
        // Typing comes back here with equal text and is left alone, since setting it again would
        // move the cursor to the end. Only a filter changed from elsewhere is written into the
        // field.
        if (m_search->text() != m_choice.filter())
            m_search->setText(m_choice.filter());
        rebuild();
    });
    connect(&m_choice, &ReviewerChoice::peopleChanged, this, &ReviewerPicker::rebuild);
    connect(&m_choice, &ReviewerChoice::pickedChanged, this, &ReviewerPicker::rebuild);
    connect(&m_choice, &ReviewerChoice::loadingChanged, this, &ReviewerPicker::rebuild);
    m_search->setText(m_choice.filter());
    // Called directly because an empty filter changes no text and so raises no signal.
    rebuild();
}

QList<ReviewerRow*> ReviewerPicker::rows() const
{
    // These pointers hold only until the next rebuild, because setWidget deletes the old list
    // along with its rows.
    return m_list ? m_list->findChildren<ReviewerRow*>() : QList<ReviewerRow*>();
}

// Asks isHidden and not isVisible, so the answer is also right before the picker itself is on
// screen.
QString ReviewerPicker::emptyText() const { return m_empty->isHidden() ? QString() : m_empty->givenText(); }

int ReviewerPicker::listHeight() const { return m_scroll->height(); }

void ReviewerPicker::rebuild()
{
    // Read before the list is replaced, then handed to the scroll bar below, which bounds it to
    // its range.
    const int scrolled = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    const QList<ReviewerChoice::Person> shown = m_choice.shown();
    m_list = new QWidget;
    auto* rows = bareColumn(m_list, 0);
    for (const ReviewerChoice::Person& person : shown) {
        auto* row = new ReviewerRow(person, m_choice.picked().contains(person.id), m_rowHeight, m_list);
        // The handler carries its own copies of the id and the choice's address, so it reads
        // nothing from the row.
        connect(
            row, &QAbstractButton::clicked, &m_choice, [choice = &m_choice, id = person.id] { choice->toggle(id); });
        rows->addWidget(row);
    }
    // Takes up spare height, so the rows stay together at the top.
    rows->addStretch(1);
    m_scroll->setWidget(m_list);
    // Has to follow setWidget, which switches the background filling on.
    m_list->setAutoFillBackground(false);
    m_scroll->verticalScrollBar()->setValue(scrolled);
    // An empty list still gets one row's height, to make room for the message. At 28 a row, 3
    // people give 84 and 12 people stop at 7 rows, 196.
    const qsizetype count = std::clamp<qsizetype>(shown.size(), 1, maxRows);
    m_scroll->setFixedHeight(int(std::round(m_rowHeight * double(count))));

    m_empty->setText(m_choice.loading() ? QStringLiteral("Loading people…") : QStringLiteral("Nobody matches."));
    m_empty->setVisible(shown.isEmpty());
    // The label is in no layout, so its geometry is set by hand, here and again in showEvent, when
    // the scroll area's size may have changed.
    m_empty->setGeometry(0, 0, m_scroll->width(), m_scroll->height());
    m_empty->raise();
}

void ReviewerPicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_empty->setGeometry(0, 0, m_scroll->width(), m_scroll->height());
    // Focus is requested on the first show only; showing the picker again leaves it where it is.
    if (m_focusAsked)
        return;
    m_focusAsked = true;
    // A zero timer waits until the current event is handled, and the call is dropped if the field
    // is gone by then.
    QTimer::singleShot(0, m_search, [search = m_search] { search->setFocus(Qt::OtherFocusReason); });
}
