/*
 * Builds the search panel: an input, a line of filter chips, the hit list and a footer with hints.
 * The palette holds the query and the selection. Typing and the arrow keys change them there, and
 * the palette's signals come back to rebuild, which refreshes input, chips and list, or to
 * followSelection when just the selection moved. m_hits is the sheet's copy from the last rebuild,
 * and the keys, the hint and the selected saved search are all looked up in it.
 */
#include "ui/inbox/search_sheet.h"

#include "inbox/inbox.h"
#include "palette/search_palette.h"
#include "inbox/search_query.h"
#include "model/drop_state.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "ui/inbox/search_hit_list.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bare_text_field.h"
#include "ui/kit/bind.h"
#include "ui/kit/fonts.h"
#include "ui/kit/hairline.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace {

constexpr double sheetWidth = 660;
constexpr double radius = 14;

// A key's name in a small outlined box: the "esc" after the input.
class KeyBadge : public QWidget {
public:
    explicit KeyBadge(QString key)
        : m_key(std::move(key))
    {
        // Keeps the badge at its size hint, so that spare width in the row goes to the input.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(TypeScale::badge.font());
        // Rounded up so that fractional text widths aren't cut off. The text gets 5 pixels on each
        // side and 1 above and below.
        return QSize(int(std::ceil(metrics.horizontalAdvance(m_key) + 10)), int(std::ceil(metrics.height() + 2)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres a one-pixel line on whole pixels, which keeps it sharp
        // under antialiasing.
        Surfaces::outline(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, Palette::border);
        painter.setFont(TypeScale::badge.font());
        painter.setPen(Palette::faint);
        painter.drawText(rect(), Qt::AlignCenter, m_key);
    }

private:
    QString m_key;
};

// The filters the query sets: "only" and a chip for each.
class ChipLine : public QWidget {
public:
    void setChips(QStringList chips)
    {
        m_chips = std::move(chips);
        // A hidden widget takes no room in the layout, so without filters the list moves up.
        setVisible(!m_chips.isEmpty());
        update();
    }

    QSize sizeHint() const override { return QSize(int(sheetWidth), 22); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        double x = 18;
        painter.setFont(TypeScale::caption.font());
        painter.setPen(Palette::faint);
        const QString only = QStringLiteral("only");
        painter.drawText(QRectF(x, 0, sheetWidth, 20), Qt::AlignVCenter | Qt::AlignLeft, only);
        x += QFontMetricsF(painter.font()).horizontalAdvance(only) + 6;
        painter.setFont(TypeScale::secondary.font(QFont::Medium));
        const QFontMetricsF metrics(painter.font());
        for (const QString& chip : std::as_const(m_chips)) {
            // Each chip is its text plus 7 pixels on either side, with 6 between chips. They stay
            // on one line and don't wrap.
            const QRectF frame(x, 0, metrics.horizontalAdvance(chip) + 14, 20);
            Surfaces::outline(painter, frame.adjusted(0.5, 0.5, -0.5, -0.5), 5, Palette::white(0.2));
            painter.setPen(Palette::text);
            painter.drawText(frame, Qt::AlignCenter, chip);
            x = frame.right() + 6;
        }
    }

private:
    QStringList m_chips;
};

// The footer band: the key hints and the hint text.
class HintFooter : public QWidget {
public:
    // Takes a function rather than a text and calls it at each paint, so the hint fits the
    // selection and query of that moment. A change to them needs a repaint, not a setter.
    explicit HintFooter(std::function<QString()> hint)
        : m_hint(std::move(hint))
    {
        setFixedHeight(34);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Palette::white(0.02));
        painter.fillRect(QRectF(0, 0, this->width(), 1), Palette::rule);
        painter.setFont(TypeScale::caption.font());
        const QFontMetricsF metrics(painter.font());
        double x = 18;
        const QList<std::pair<QString, QString>> keys{{QStringLiteral("↑↓"), QStringLiteral("move")},
            {QStringLiteral("↵"), QStringLiteral("open")}, {QStringLiteral("esc"), QStringLiteral("close")}};
        for (const auto& [key, label] : keys) {
            painter.setPen(Palette::dim);
            painter.drawText(QRectF(x, 0, 200, height()), Qt::AlignVCenter | Qt::AlignLeft, key);
            x += metrics.horizontalAdvance(key) + 5;
            painter.setPen(Palette::faint);
            painter.drawText(QRectF(x, 0, 200, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
            x += metrics.horizontalAdvance(label) + 14;
        }
        // The hint gets the space between the last key label and the right margin and is elided to
        // it. With a width of 660 and x at 300 that is 342.
        const double room = std::max(0.0, this->width() - 18 - x);
        painter.drawText(QRectF(x, 0, room, height()), Qt::AlignVCenter | Qt::AlignRight,
            metrics.elidedText(m_hint(), Qt::ElideRight, room));
    }

private:
    std::function<QString()> m_hint;
};

}

// Picks the footer's hint. The selected hit comes first: on a saved search the hint is about
// removing it, whatever the query says. Then a blank query shows examples, and any other tells
// whether it is saved already.
QString searchHintText(const QList<SearchHit>& hits, int sel, const QString& query, const QList<SavedSearch>& saved)
{
    // Keys are named as pressed here.
    if (sel >= 0 && sel < hits.size() && hits[sel].saved)
        return QKeySequence(Qt::CTRL | Qt::Key_Backspace).toString(QKeySequence::NativeText)
            + QStringLiteral(" remove this saved search");
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("cli#142 · pr · issue · @login · repo:name");
    // Ignores case and the blanks around the typed query, so " Repo:CLI " counts as the saved
    // "repo:cli".
    const bool known = std::any_of(
        saved.cbegin(), saved.cend(), [&](const SavedSearch& s) { return s.query.toLower() == trimmed.toLower(); });
    return known
        ? QStringLiteral("a saved search")
        : QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText) + QStringLiteral(" save this search");
}

SearchSheet::SearchSheet(SearchPalette& palette, Inbox& inbox, Overlays& overlays, ModelClock& clock, QWidget* parent)
    : QWidget(parent)
    , m_palette(palette)
    , m_inbox(inbox)
    , m_overlays(overlays)
    , m_clock(clock)
{
    // Comes before the connections below, so signals from the reset can't reach rebuild while the
    // input and the list don't exist yet.
    m_palette.reset();
    setFixedWidth(int(sheetWidth));
    auto* column = bareColumn(this, 0);

    auto* inputRow = new QWidget;
    inputRow->setFixedHeight(54);
    auto* row = new QHBoxLayout(inputRow);
    row->setContentsMargins(Spacing::broad, 0, Spacing::broad, 0);
    row->setSpacing(Spacing::roomy);
    row->addWidget(new KitLabel(QStringLiteral("~ $"), {.size = TypeScale::heading.size, .colour = Palette::text}));
    row->addWidget(
        new KitLabel(QStringLiteral("gh search"), {.size = TypeScale::heading.size, .colour = Palette::dim}));
    m_input = new QLineEdit;
    m_input->setFrame(false);
    m_input->setFont(TypeScale::query.font());
    m_input->setPlaceholderText(QStringLiteral("pulls, issues, repos…"));
    m_input->setAccessibleName(QStringLiteral("gh search"));
    setBareTextColours(*m_input);
    // Lets eventFilter see the keys before the line edit handles them, which is how the arrows and
    // Return work while the focus stays in the input.
    m_input->installEventFilter(this);
    row->addWidget(m_input, 1);
    row->addWidget(new KeyBadge(QStringLiteral("esc")));
    column->addWidget(inputRow);

    auto* chips = new ChipLine;
    m_chipLine = chips;
    column->addWidget(chips);
    column->addWidget(new Hairline(Palette::rule));
    m_list = new SearchHitList(m_palette, m_inbox);
    column->addWidget(m_list);
    column->addWidget(new HintFooter([this] { return hintText(); }));

    // textEdited fires for the user's edits and not for setText, so the text that rebuild writes
    // back doesn't come round again and reset the selection.
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_palette.setQuery(text);
        m_palette.setSel(0);
    });
    const auto redraw = [this] { rebuild(); };
    connect(&m_palette, &SearchPalette::queryChanged, this, redraw);
    connect(&m_palette, &SearchPalette::jumpChanged, this, redraw);
    connect(&m_palette, &SearchPalette::remoteChanged, this, redraw);
    connect(&m_palette, &SearchPalette::remoteStateChanged, this, redraw);
    // A moved selection needs no new hits, so it takes the shorter path and the rows aren't laid
    // out again.
    connect(&m_palette, &SearchPalette::selChanged, this, &SearchSheet::followSelection);
    // The inbox can change while the sheet is open, for instance when a search is saved or
    // removed, and the hits are then fetched afresh.
    bind(this, m_inbox.changes(), Inbox::Change::savedSearches | Inbox::Change::recentItems | Inbox::Change::allWaiting,
        redraw);
    // Typing goes to the input once the palette is on screen.
    QTimer::singleShot(0, m_input, [input = m_input] { input->setFocus(); });
    followTextSize(this);
}

SearchSheet::~SearchSheet()
{
    // The inbox outlives the sheet, so the selected saved search would otherwise stay set after
    // closing.
    m_inbox.searchSelectedSaved.reset();
    const auto& drop = m_overlays.dropdown();
    // Closes a menu opened on one of the list's saved searches, whose row goes away with the
    // sheet. Dropdowns with other ids stay open.
    if (drop && drop->id.startsWith(QStringLiteral("saved:")))
        m_overlays.setDropdown(nullptr);
}

QSize SearchSheet::sizeHint() const { return QSize(int(sheetWidth), QWidget::sizeHint().height()); }

QString SearchSheet::hintText() const
{
    return searchHintText(m_hits, m_palette.sel(), m_palette.query(), m_inbox.savedSearches());
}

void SearchSheet::rebuild()
{
    // setText moves the cursor to the end, so it is skipped when the text already agrees. Without
    // the check, typing in the middle of a query would throw the cursor to the end at each key.
    if (m_input->text() != m_palette.query())
        m_input->setText(m_palette.query());
    m_hits = m_palette.hits();
    m_chips = SearchQuery::parse(m_palette.query()).terms();
    static_cast<ChipLine*>(m_chipLine)->setChips(m_chips);
    // The list gives up 30 pixels when the chip line shows, which makes up for the room that line
    // takes.
    m_list->setFixedHeight(m_chips.isEmpty() ? 380 : 350);
    m_list->setHits(m_hits, m_clock.now());
    // Comes after setHits, because scrolling to the selected hit needs the rows of the new list.
    followSelection();
}

// Carries the palette's selection to the inbox and the list. An index outside m_hits clears the
// inbox's saved search and scrolls nowhere; a hit that isn't a saved search clears it too.
void SearchSheet::followSelection()
{
    const int sel = m_palette.sel();
    const bool inRange = sel >= 0 && sel < m_hits.size();
    m_inbox.searchSelectedSaved = inRange ? m_hits[sel].saved : std::nullopt;
    if (inRange)
        m_list->scrollToHit(sel);
    // Repaints the footer along with the sheet, as its hint depends on the selection.
    update();
}

bool SearchSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_input || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Down:
        // Stops at the last hit: with 3 hits and the selection at 2, min(3, 2) stays 2. Without
        // hits the upper bound is 0 and not -1.
        m_palette.setSel(std::min(m_palette.sel() + 1, std::max(0, int(m_hits.size()) - 1)));
        return true;
    case Qt::Key_Up:
        m_palette.setSel(std::max(m_palette.sel() - 1, 0));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int sel = m_palette.sel();
        if (sel >= 0 && sel < m_hits.size()) {
            // A copy, because choosing can change the palette, and a rebuild would then replace
            // m_hits while the hit is in use.
            const SearchHit hit = m_hits[sel];
            m_palette.choose(hit);
        }
        // Return is consumed even when there is no hit to choose, so it doesn't travel on to the
        // line edit or the sheet.
        return true;
    }
    case Qt::Key_S:
        // Asks for Ctrl alone. A plain S, or one with further modifiers, goes on to the input as
        // usual.
        if (key->modifiers() == Qt::ControlModifier) {
            m_inbox.saveSearch(m_palette.query());
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Esc isn't taken by the event filter and the line edit ignores it, so it arrives here from the
// input.
void SearchSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return QWidget::keyPressEvent(event);
    // Esc closes one layer at a time: an open dropdown first, and the sheet with the next press.
    if (m_overlays.dropdown())
        m_overlays.setDropdown(nullptr);
    else
        m_overlays.setShowSearch(false);
}

void SearchSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Surfaces::fill(painter, panel, radius, Palette::raised);
    Surfaces::outline(painter, panel, radius, Palette::border);
}
