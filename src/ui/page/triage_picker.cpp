/*
 * Shows the options of a TriageChoice as a searchable list with ticks. What is typed goes to the
 * choice as its filter; the choice's signals lead back to refresh(), which copies the visible
 * options into the rows and sizes the list. A click toggles the option in the choice, and a
 * changed pick only repaints, because ticks are read from the choice while painting. The picker
 * and its rows hold the choice by reference, so it must outlive them.
 */
#include "ui/page/triage_picker.h"

#include "compose/label_color.h"
#include "compose/triage_choice.h"
#include "ui/kit/avatar.h"
#include "ui/kit/avatar_pictures.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/fonts.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/label_dot.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/palette.h"
#include "ui/kit/picker_search_row.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/thin_scroll_bar.h"
#include "ui/kit/type_scale.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr qsizetype maxRows = 7;
constexpr double sideInset = Spacing::tight;
constexpr double pickerGap = 8;
constexpr double markFrame = 16;
constexpr double dotSide = 7;
constexpr double minNoteGap = 6;
constexpr double noteWidth = 110;
constexpr double nameSize = TypeScale::detail.size;

// Circles stand for a single choice, squares for one that takes several.
QString tickSymbol(bool single, bool ticked)
{
    if (single)
        return ticked ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle");
    return ticked ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square");
}

}

// The visible options as the list paints them, taken from the choice at
// every change of it.
class TriagePicker::Rows final : public ListRows {
public:
    Rows(TriageChoice& choice, double rowHeight)
        : m_choice(choice)
        , m_rowHeight(rowHeight)
    {
    }

    // The rows are a copy, so count and indexes stay steady for the list until refresh() takes the
    // next one.
    void take() { m_shown = m_choice.visible(); }
    const QList<TriageChoice::Option>& shown() const { return m_shown; }

    qsizetype count() const override { return m_shown.size(); }
    QString key(qsizetype row) const override { return m_shown[row].id; }
    double height(qsizetype, double) const override { return m_rowHeight; }
    // Rows are clicked, not selected: a click toggles the option and the tick alone shows the
    // state.
    bool selectable(qsizetype) const override { return false; }
    bool clickable(qsizetype, int) const override { return true; }
    void activate(qsizetype row, int) override { m_choice.toggle(m_shown[row].id); }
    RowAccess access(qsizetype row, const QDateTime&) const override
    {
        // The spoken text joins name and note, as in "bug, broken"; a missing or empty note adds
        // no comma.
        const TriageChoice::Option& option = m_shown[row];
        const QString text =
            option.note && !option.note->isEmpty() ? option.name + QStringLiteral(", ") + *option.note : option.name;
        return {text, RowAccess::Role::item, {}, std::nullopt, m_choice.picked().contains(option.id)};
    }

    // Works inwards from both ends: tick and mark move `x` to the right, the note moves `right` to
    // the left, and the name gets what remains between them.
    void paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const override
    {
        const TriageChoice::Option& option = m_shown[row];
        const bool ticked = m_choice.picked().contains(option.id);
        const QRectF rect = context.rect;
        if (context.hovered)
            Surfaces::fill(painter, rect, 6, Palette::white(0.04));
        double x = rect.left() + sideInset;
        const double tickSide = scaleFontSize(nameSize);
        Icons::paint(painter, QRectF(x, rect.top(), tickSide * 1.2, rect.height()),
            tickSymbol(m_choice.single(), ticked), tickSide, ticked ? Palette::text : Palette::faint);
        x += tickSide * 1.2 + pickerGap;
        // Centred in the row: with a row from 0 to 30 the frame of 16 runs from 7 to 23.
        const QRectF mark(x, rect.center().y() - markFrame / 2, markFrame, markFrame);
        // A colour wins over an avatar. With neither, `x` stays and the name starts right after
        // the tick.
        if (option.color) {
            LabelDot::paint(painter, mark, dotSide, labelColor(option.color));
            x += markFrame + pickerGap;
        } else if (option.avatar) {
            Avatar::paint(painter, mark, option.name, false, picture(*option.avatar));
            x += markFrame + pickerGap;
        }

        const QFont font = monoFont(nameSize);
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        double right = rect.right() - sideInset;
        if (option.note && !option.note->isEmpty()) {
            const QString note = metrics.elidedText(*option.note, Qt::ElideRight, noteWidth);
            // A short note takes only its own width: at 40 pixels it leaves the name ending 46
            // before the inset, at most 116 for a long one.
            const double width = std::min(noteWidth, metrics.horizontalAdvance(note));
            painter.setPen(Palette::faint);
            painter.drawText(
                QRectF(right - width, rect.top(), width, rect.height()), Qt::AlignVCenter | Qt::AlignRight, note);
            right -= width + minNoteGap;
        }
        // In a very narrow row the note can reach past `x`; the name then gets no width instead of
        // a negative one.
        const double room = std::max(0.0, right - x);
        painter.setPen(ticked ? Palette::soft : Palette::dim);
        painter.drawText(QRectF(x, rect.top(), room, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
            metrics.elidedText(option.name, Qt::ElideRight, room));
    }

private:
    // The avatar's picture once it arrived; asks for it until then.
    static QImage picture(const QString& address)
    {
        const std::optional<QUrl> url = Avatar::sizedUrl(address, markFrame);
        if (!url)
            return {};
        AvatarPictures& pictures = AvatarPictures::shared();
        if (const std::optional<QImage> arrived = pictures.picture(*url))
            return *arrived;
        // Each paint asks again until the picture is there; its arrival repaints the list, and
        // that paint finds it.
        pictures.fetch(*url);
        return {};
    }

    TriageChoice& m_choice;
    double m_rowHeight;
    QList<TriageChoice::Option> m_shown;
};

TriagePicker::TriagePicker(TriageChoice& choice, double rowHeight, QWidget* parent)
    : QWidget(parent)
    , m_choice(choice)
    , m_rowHeight(rowHeight)
    , m_rows(std::make_unique<Rows>(choice, rowHeight))
{
    auto* column = bareColumn(this, 6);
    auto* search = new PickerSearchRow(choice.placeholder(), this);
    m_search = search->field();
    column->addWidget(search);

    m_list = new PaintedList(this);
    m_list->setAccessibleName(QStringLiteral("Choices"));
    m_list->setKeyboardSelection(false);
    // A click on a row leaves the keyboard focus in the search field, so typing can go on.
    m_list->setFocusPolicy(Qt::NoFocus);
    useThinScrollBar(m_list->verticalScrollBar());
    column->addWidget(m_list);
    m_partial = new KitLabel(QString(), {.size = nameSize, .colour = Palette::faint}, this);
    column->addWidget(m_partial);

    // A child of the list outside any layout, so placeEmptyText() has to size it whenever the list
    // may have changed.
    m_empty = new KitLabel(QString(), {.size = nameSize, .colour = Palette::faint}, m_list);
    m_empty->setAlignment(Qt::AlignCenter);
    // Mouse events go through the label to the list beneath.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Set before the connections, so a filter the choice already has is not sent back to it.
    m_search->setText(choice.filter());
    connect(m_search, &QLineEdit::textChanged, &choice, &TriageChoice::setFilter);
    connect(&choice, &TriageChoice::filterChanged, this, [this] {
        // Typing comes back here through the choice. Setting an equal text again would move the
        // cursor to the end, so only a filter changed elsewhere is written.
        if (m_search->text() != m_choice.filter())
            m_search->setText(m_choice.filter());
        refresh();
    });
    connect(&choice, &TriageChoice::optionsChanged, this, &TriagePicker::refresh);
    connect(&choice, &TriageChoice::loadingChanged, this, &TriagePicker::refresh);
    // A pick changes neither the rows nor their height, so a repaint is enough.
    connect(&choice, &TriageChoice::pickedChanged, m_list->viewport(), qOverload<>(&QWidget::update));
    connect(&AvatarPictures::shared(), &AvatarPictures::arrived, m_list->viewport(), qOverload<>(&QWidget::update));
    refresh();
}

// Left to QWidget, the list would be deleted only after the members, with its rows already gone.
TriagePicker::~TriagePicker()
{
    // The list paints from the rows: it goes first.
    delete m_list;
}

// With rows of 30 pixels, 3 options give 90 and 20 give 210, the rest being scrolled to. No
// options still give 30, the room for the empty text.
double TriagePicker::listHeight(qsizetype count, double rowHeight)
{
    return rowHeight * double(std::clamp<qsizetype>(count, 1, maxRows));
}

QString TriagePicker::emptyText() const { return m_empty->isHidden() ? QString() : m_empty->givenText(); }

QString TriagePicker::partialText() const { return m_partial->isHidden() ? QString() : m_partial->givenText(); }

void TriagePicker::refresh()
{
    // Taken first, so the list and the height below both go by the new options.
    m_rows->take();
    m_list->setRows(m_rows.get());
    m_list->setFixedHeight(int(std::round(listHeight(m_rows->count(), m_rowHeight))));
    // The raw filter decides: a filter of spaces that finds nothing still "matches" nothing.
    m_empty->setText(m_choice.loading()    ? QStringLiteral("Loading…")
            : !m_choice.filter().isEmpty() ? QStringLiteral("Nothing matches.")
                                           : QStringLiteral("None here yet."));
    // The text is chosen in any case but shown only without rows: options already there stay
    // uncovered while more are loading.
    m_empty->setVisible(m_rows->count() == 0);
    m_partial->setText(m_choice.partial());
    m_partial->setHidden(m_choice.partial().isEmpty());
    placeEmptyText();
}

void TriagePicker::placeEmptyText()
{
    m_empty->setGeometry(0, 0, m_list->width(), m_list->height());
    // Keeps the text above the list's viewport, which would otherwise paint over it.
    m_empty->raise();
}

void TriagePicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeEmptyText();
}

void TriagePicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeEmptyText();
    // Only the first showing takes the focus; a later one leaves it where it is.
    if (m_focusAsked)
        return;
    m_focusAsked = true;
    // Waits for the next turn of the event loop, when the showing is done. With the field as the
    // context, the call is dropped if the field is deleted before that.
    QTimer::singleShot(0, m_search, [search = m_search] { search->setFocus(Qt::OtherFocusReason); });
}
