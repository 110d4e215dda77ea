#include "ui/changes/hunk_document.h"

#include "platform/reduce_motion.h"
#include "ui/changes/hunk_header.h"
#include "ui/diff/diff_metrics.h"
#include "ui/kit/fade_edges.h"
#include "ui/kit/fonts.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spring.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_region.h"
#include "ui/kit/type_scale.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr double cardRadius = 8;
constexpr double cardEndSpace = 4;
constexpr double fileLineHeight = 26;
constexpr double fileGap = 10;
constexpr double fileLeastSpace = 8;
constexpr double commandGap = 8;
constexpr double wheelStep = 60;
constexpr double noteSpeakerGap = 10;

// Where a message's text starts: after its speaker's name.
double speakerIndent(const HunkPiece& piece)
{
    if (piece.speaker.isEmpty())
        return 0;
    return QFontMetricsF(monoFont(piece.size)).horizontalAdvance(piece.speaker) + noteSpeakerGap;
}

}

struct HunkDocument::Item {
    // leaving: a note folding away where no note is left.
    enum class Kind { piece, header, line, note, leaving, cardEnd };
    Kind kind = Kind::piece;
    int piece = 0;
    int row = -1; // the card's row, for headers, lines and the notes under lines
    bool leaving = false; // drawn as the leaving note
};

struct HunkDocument::Card {
    DiffRowMeasures measures;
    QList<HunkDiff::Row> rows;
    QStringList headers; // by hunk ordinal
    double top = 0;
    double bottom = 0;
};

HunkPiece HunkPiece::message(const QString& text, double size, const QColor& colour, double gap, double below)
{
    HunkPiece piece;
    piece.kind = Kind::message;
    piece.text = text;
    piece.size = size;
    piece.colour = colour;
    piece.gap = gap;
    piece.below = below;
    return piece;
}

HunkPiece HunkPiece::spoken(
    const QString& speaker, const QString& text, double size, const QColor& colour, double gap, double below)
{
    HunkPiece piece = message(text, size, colour, gap, below);
    piece.speaker = speaker;
    return piece;
}

HunkPiece HunkPiece::command(const QString& command, double gap)
{
    HunkPiece piece;
    piece.kind = Kind::command;
    piece.text = command;
    piece.size = TypeScale::detail.size;
    piece.colour = Palette::dim;
    piece.gap = gap;
    return piece;
}

HunkPiece HunkPiece::file(const QString& letter, const QString& path, const QString& side, const QString& button,
    std::function<void()> onButton, double gap)
{
    HunkPiece piece;
    piece.kind = Kind::file;
    piece.letter = letter;
    piece.path = path;
    piece.side = side;
    piece.button = button;
    piece.onButton = std::move(onButton);
    piece.size = TypeScale::body.size;
    piece.gap = gap;
    return piece;
}

HunkPiece HunkPiece::hunks(HunkDiff card, double gap)
{
    HunkPiece piece;
    piece.kind = Kind::card;
    piece.card = std::make_shared<const HunkDiff>(std::move(card));
    piece.gap = gap;
    return piece;
}

HunkDocument::HunkDocument(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_tips(new TipRegion(viewport()))
{
    setFrameShape(QFrame::NoFrame);
    setAccessibleName(QStringLiteral("Changed lines"));
    // Focus from a click, for the copy key, or from Tab, for the painted
    // buttons; other keys go on up to the Changes screen.
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    verticalScrollBar()->setSingleStep(int(wheelStep / 3));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

HunkDocument::~HunkDocument() = default;

QVBoxLayout* HunkDocument::framedWith(QWidget* bar, QWidget* footer)
{
    auto* column = new QVBoxLayout();
    column->setContentsMargins(22, Spacing::wide, 22, Spacing::loose);
    column->setSpacing(0);
    if (bar)
        column->addWidget(bar);
    fadeEdges(this, 16, 24);
    column->addWidget(this, 1);
    if (footer)
        column->addWidget(footer);
    return column;
}

void HunkDocument::setPieces(QList<HunkPiece> pieces, double top, double bottom)
{
    m_pieces = std::move(pieces);
    m_top = top;
    m_bottom = bottom;
    m_hoverItem = -1;
    m_hover = {};
    m_pressed = {};
    m_selection.clear();
    m_selecting = false;
    m_noteSelection.clear();
    m_noteSelectionItem = -1;
    m_selectingNote = false;
    m_plainLengths.clear();
    m_plainLengths.resize(m_pieces.size());
    for (qsizetype p = 0; p < m_pieces.size(); ++p) {
        if (m_pieces[p].kind != HunkPiece::Kind::card)
            continue;
        const HunkDiff& diff = *m_pieces[p].card;
        for (const HunkDiff::Row& row : diff.rows()) {
            const QString code = shownCode(diff.lines[row.offset].text);
            m_plainLengths[p].append(isPlainCode(code) ? code.size() : -1);
        }
    }
    relayout();
    viewport()->update();
}

QStringList HunkDocument::texts() const
{
    QStringList texts;
    for (qsizetype p = 0; p < m_pieces.size(); ++p) {
        const HunkPiece& piece = m_pieces[p];
        switch (piece.kind) {
        case HunkPiece::Kind::message:
            texts.append(piece.text);
            break;
        case HunkPiece::Kind::command:
            texts.append(QStringLiteral("$ ") + piece.text);
            break;
        case HunkPiece::Kind::file:
            texts.append(piece.path);
            break;
        case HunkPiece::Kind::card:
            texts.append(m_cards[p].headers);
            break;
        }
    }
    return texts;
}

qsizetype HunkDocument::rowCount() const
{
    qsizetype rows = 0;
    for (const Card& card : m_cards)
        rows += card.rows.size();
    return rows;
}

void HunkDocument::relayout(bool tell)
{
    const double width = viewport()->width();
    m_laidOutWidth = width;
    m_items.clear();
    m_lines.clear();
    const auto place = [this](const Item& item, double top, double height) {
        m_items.append(item);
        m_lines.append(top, height);
    };
    m_cards.clear();
    m_cards.resize(m_pieces.size());
    double y = m_top;
    for (int p = 0; p < m_pieces.size(); ++p) {
        const HunkPiece& piece = m_pieces[p];
        y += piece.gap;
        switch (piece.kind) {
        case HunkPiece::Kind::message: {
            const QFontMetricsF metrics(monoFont(piece.size));
            const double room = std::max(1.0, width - speakerIndent(piece));
            const double height =
                std::ceil(metrics.boundingRect(QRectF(0, 0, room, 1e9), Qt::TextWordWrap, piece.text).height());
            place(Item{Item::Kind::piece, p, -1}, y, height + piece.below);
            break;
        }
        case HunkPiece::Kind::command: {
            const double height = std::ceil(QFontMetricsF(monoFont(piece.size)).height());
            place(Item{Item::Kind::piece, p, -1}, y, height + piece.below);
            break;
        }
        case HunkPiece::Kind::file:
            place(Item{Item::Kind::piece, p, -1}, y, fileLineHeight + piece.below);
            break;
        case HunkPiece::Kind::card: {
            const HunkDiff& diff = *piece.card;
            Card& card = m_cards[p];
            DiffMetrics metrics = DiffMetrics::measure(largestLineNumber(diff.lines));
            metrics.gutter = diff.gutterWidth();
            card.measures = DiffRowMeasures::forWidth(metrics, width);
            card.rows = diff.rows();
            card.top = y;
            const QList<HunkSpan> spans = hunkSpans(diff.lines);
            m_items.reserve(m_items.size() + card.rows.size() + 1);
            for (int r = 0; r < card.rows.size(); ++r) {
                const DiffLine& line = diff.lines[card.rows[r].offset];
                if (line.kind == DiffKind::hunk) {
                    card.headers.append(diff.headerText(line, card.rows[r].hunk, spans));
                    place(Item{Item::Kind::header, p, r}, y, HunkHeader::height);
                    y += HunkHeader::height;
                } else {
                    const qsizetype plain = m_plainLengths[p].value(r, -1);
                    const double height = plain >= 0 ? card.measures.plainHeight(plain) : card.measures.height(line);
                    place(Item{Item::Kind::line, p, r}, y, height);
                    y += height;
                    if (line.newLine > 0 && line.kind != DiffKind::del) {
                        const auto found = diff.notes.constFind(line.newLine);
                        const ChangesFindingNote* note = found == diff.notes.cend() ? nullptr : &*found;
                        if (isLeavingAt(p, line.newLine, note)) {
                            const double noteHeight = m_leaving->note.height(width);
                            place(Item{note ? Item::Kind::note : Item::Kind::leaving, p, r, true}, y, noteHeight);
                            y += noteHeight;
                        } else if (note) {
                            const double noteHeight = note->height(width);
                            place(Item{Item::Kind::note, p, r}, y, noteHeight);
                            y += noteHeight;
                        }
                    }
                }
            }
            place(Item{Item::Kind::cardEnd, p, -1}, y, cardEndSpace);
            y += cardEndSpace;
            card.bottom = y;
            y += piece.below;
            continue;
        }
        }
        y = m_lines.bottom(m_lines.size() - 1);
    }
    m_lines.setContentHeight(y + m_bottom);
    updateScrollRange();
    if (tell)
        tellRows();
}

void HunkDocument::tellRows()
{
    if (m_keyAt) {
        const qsizetype count = keyTargets().size();
        m_keyAt = count > 0 ? std::optional(std::min(*m_keyAt, count - 1)) : std::nullopt;
    }
    m_told.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        if (it.kind == Item::Kind::cardEnd || it.kind == Item::Kind::leaving)
            continue;
        m_told.append(Told{i, -1});
        if (it.kind == Item::Kind::header) {
            for (int b = 0; b < headerOf(i).buttons().size(); ++b)
                m_told.append(Told{i, b});
        } else if (it.kind == Item::Kind::piece && !m_pieces[it.piece].button.isEmpty()
            && m_pieces[it.piece].kind == HunkPiece::Kind::file) {
            m_told.append(Told{i, 0});
        }
    }
    rowsChanged();
}

QString HunkDocument::itemText(int item) const
{
    const Item& it = m_items[item];
    const HunkPiece& piece = m_pieces[it.piece];
    switch (it.kind) {
    case Item::Kind::header:
        return headerOf(item).text;
    case Item::Kind::line: {
        const DiffLine& line = piece.card->lines[m_cards[it.piece].rows[it.row].offset];
        if (line.kind == DiffKind::add)
            return QStringLiteral("line %1 added: %2").arg(line.newLine).arg(line.text);
        if (line.kind == DiffKind::del)
            return QStringLiteral("line %1 removed: %2").arg(line.oldLine).arg(line.text);
        return QStringLiteral("line %1: %2").arg(line.newLine).arg(line.text);
    }
    case Item::Kind::note: {
        const ChangesFindingNote* note = noteOf(item);
        if (!note)
            return {};
        QStringList texts;
        for (const SelfReview::Finding& finding : note->findings)
            texts.append(finding.headline() + QStringLiteral(": ") + note->explanation(finding));
        return note->speaker + QStringLiteral(": ") + texts.join(u' ');
    }
    case Item::Kind::leaving:
    case Item::Kind::cardEnd:
        return {};
    case Item::Kind::piece:
        break;
    }
    switch (piece.kind) {
    case HunkPiece::Kind::message:
        return piece.speaker.isEmpty() ? piece.text : piece.speaker + QStringLiteral(": ") + piece.text;
    case HunkPiece::Kind::command:
        return QStringLiteral("$ ") + piece.text;
    case HunkPiece::Kind::file: {
        QStringList parts{piece.letter, piece.path, piece.side};
        parts.removeAll(QString());
        return parts.join(u' ');
    }
    case HunkPiece::Kind::card:
        break;
    }
    return {};
}

QString HunkDocument::accessibleRowText(qsizetype row) const
{
    const Told& told = m_told[row];
    if (told.button < 0)
        return itemText(told.item);
    if (m_items[told.item].kind == Item::Kind::header)
        return headerOf(told.item).buttons().value(told.button).label;
    return m_pieces[m_items[told.item].piece].button;
}

QRect HunkDocument::accessibleRowRect(qsizetype row) const
{
    const Told& told = m_told[row];
    QRectF rect = itemRect(told.item);
    if (told.button >= 0 && m_items[told.item].kind == Item::Kind::header)
        rect = headerOf(told.item).buttonRects(rect).value(told.button);
    else if (told.button >= 0)
        rect = fileButtonRect(m_pieces[m_items[told.item].piece], rect);
    return rect.translated(QPointF(viewport()->pos())).toAlignedRect();
}

RowAccess::Role HunkDocument::accessibleRowRole(qsizetype row) const
{
    const Told& told = m_told[row];
    if (told.button >= 0)
        return RowAccess::Role::button;
    const Item& it = m_items[told.item];
    switch (it.kind) {
    case Item::Kind::header:
        return RowAccess::Role::heading;
    case Item::Kind::line:
        return RowAccess::Role::item;
    case Item::Kind::note:
    case Item::Kind::leaving:
    case Item::Kind::cardEnd:
        return RowAccess::Role::text;
    case Item::Kind::piece:
        break;
    }
    return m_pieces[it.piece].kind == HunkPiece::Kind::file ? RowAccess::Role::heading : RowAccess::Role::text;
}

void HunkDocument::updateScrollRange() { m_lines.fitScrollBar(*verticalScrollBar(), viewport()->height()); }

int HunkDocument::itemAt(double y) const { return int(m_lines.lineAt(y)); }

QRectF HunkDocument::itemRect(int item) const
{
    return m_lines.rect(item, verticalScrollBar()->value(), 0, viewport()->width());
}

const ChangesFindingNote* HunkDocument::noteOf(int item) const
{
    const Item& it = m_items[item];
    if (it.kind != Item::Kind::note)
        return nullptr;
    const HunkDiff& diff = *m_pieces[it.piece].card;
    const auto note = diff.notes.constFind(diff.lines[m_cards[it.piece].rows[it.row].offset].newLine);
    return note == diff.notes.cend() ? nullptr : &*note;
}

bool HunkDocument::isLeavingAt(int piece, qint64 line, const ChangesFindingNote* shown) const
{
    if (!m_leaving || m_leaving->piece != piece || m_leaving->line != line)
        return false;
    const QList<SelfReview::Finding>& was = m_leaving->note.findings;
    QList<int> all;
    QList<int> kept;
    for (int e = 0; e < was.size(); ++e) {
        all.append(was[e].id);
        if (e != m_leaving->note.leaving)
            kept.append(was[e].id);
    }
    QList<int> now;
    if (shown) {
        for (const SelfReview::Finding& finding : shown->findings)
            now.append(finding.id);
    }
    return now == all || now == kept;
}

void HunkDocument::startLeaving(int item, int entry)
{
    const ChangesFindingNote* note = noteOf(item);
    if (!note || ReduceMotion::shared().on())
        return;
    if (m_leaving && m_leaving->spring)
        m_leaving->spring->stop();
    const Item& it = m_items[item];
    Leaving leaving;
    leaving.piece = it.piece;
    leaving.line = m_pieces[it.piece].card->lines[m_cards[it.piece].rows[it.row].offset].newLine;
    leaving.note = *note;
    leaving.note.leaving = entry;
    m_leaving = std::move(leaving);
    // The rows stay the same through the fold: only their places move.
    QVariantAnimation* spring = Motion::spring(
        this, Springs::quick,
        [this](double at) {
            if (!m_leaving)
                return;
            m_leaving->note.remains = 1 - at;
            relayout(false);
            viewport()->update();
        },
        QStringLiteral("ignoreSpring"));
    m_leaving->spring = spring;
    connect(spring, &QVariantAnimation::finished, this, [this, spring] {
        if (!m_leaving || m_leaving->spring != spring)
            return;
        m_leaving.reset();
        relayout();
        viewport()->update();
    });
}

std::optional<TextSpot> HunkDocument::noteSpotAt(int item, QPointF point, bool nearest) const
{
    if (item < 0 || item >= m_items.size() || m_items[item].leaving)
        return std::nullopt;
    const ChangesFindingNote* note = noteOf(item);
    return note ? note->textSpotAt(itemRect(item), point, nearest) : std::nullopt;
}

int HunkDocument::noteItem(int piece, qint64 line) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        if (it.piece == piece && it.kind == Item::Kind::note
            && m_pieces[piece].card->lines[m_cards[piece].rows[it.row].offset].newLine == line)
            return i;
    }
    return -1;
}

QList<qint64> HunkDocument::noteLines(int piece) const
{
    QList<qint64> lines;
    for (const Item& it : m_items) {
        if (it.piece == piece && it.kind == Item::Kind::note)
            lines.append(m_pieces[piece].card->lines[m_cards[piece].rows[it.row].offset].newLine);
    }
    return lines;
}

QRect HunkDocument::noteArea(int piece, qint64 line)
{
    const int item = noteItem(piece, line);
    if (item < 0)
        return {};
    scrollToItem(item);
    return itemRect(item).toAlignedRect();
}

QRect HunkDocument::noteButtonArea(int piece, qint64 line, const ChangesFindingNote::Hit& button)
{
    const int item = noteItem(piece, line);
    if (item < 0)
        return {};
    scrollToItem(item);
    return noteOf(item)->buttonRect(itemRect(item), button).toAlignedRect();
}

HunkHeader HunkDocument::headerOf(int item) const
{
    const Item& it = m_items[item];
    const HunkDiff& diff = *m_pieces[it.piece].card;
    const Card& card = m_cards[it.piece];
    HunkHeader header;
    header.text = card.headers.value(card.rows[it.row].hunk);
    header.gutter = card.measures.metrics.gutter;
    header.canStage = diff.canStage;
    header.staged = diff.staged;
    header.plain = diff.plain;
    header.hover = item == m_hoverItem;
    header.hoveredButton = m_hover.item == item ? m_hover.move : std::nullopt;
    header.pressedButton = m_pressed.item == item ? m_pressed.move : std::nullopt;
    return header;
}

QRectF HunkDocument::fileButtonRect(const HunkPiece& piece, const QRectF& rect) const
{
    if (piece.button.isEmpty())
        return {};
    const MiniButtonStyle style{MiniButtonStyle::Tone::plain};
    const double width = miniButtonWidth(piece.button, style);
    const double height = style.look({}).height;
    return QRectF(rect.right() - width, rect.top() + (fileLineHeight - height) / 2, width, height);
}

HunkDocument::Target HunkDocument::targetAt(QPointF point) const
{
    const int item = itemAt(point.y() + verticalScrollBar()->value());
    if (item < 0)
        return {};
    const Item& it = m_items[item];
    if (it.leaving)
        return {};
    const QRectF rect = itemRect(item);
    if (it.kind == Item::Kind::header) {
        const std::optional<WorkingCopy::HunkMove> move = headerOf(item).buttonAt(rect, point);
        return move ? Target{item, move} : Target{item, std::nullopt};
    }
    if (const ChangesFindingNote* note = noteOf(item)) {
        const std::optional<ChangesFindingNote::Hit> hit = note->hitAt(rect, point);
        return hit ? Target{item, std::nullopt, hit} : Target{};
    }
    const HunkPiece& piece = m_pieces[it.piece];
    if (it.kind == Item::Kind::piece && piece.kind == HunkPiece::Kind::file
        && fileButtonRect(piece, rect).contains(point))
        return Target{item, std::nullopt};
    return {};
}

void HunkDocument::setHover(int item, const Target& target)
{
    if (item == m_hoverItem && target == m_hover)
        return;
    m_hoverItem = item;
    m_hover = target;
    if (target.note)
        m_tips->hover(noteOf(target.item)->buttonRect(itemRect(target.item), *target.note),
            noteOf(target.item)->tipOf(*target.note));
    else
        m_tips->leave();
    viewport()->setCursor(
        target.item >= 0 && (target.move || target.note || m_items[target.item].kind == Item::Kind::piece)
            ? Qt::PointingHandCursor
            : Qt::ArrowCursor);
    viewport()->update();
}

void HunkDocument::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    if (m_selecting && event->buttons().testFlag(Qt::LeftButton)) {
        if (const std::optional<TextSpot> spot = spotAt(point)) {
            m_selection.extend(*spot);
            viewport()->update();
        }
        return;
    }
    if (m_selectingNote && event->buttons().testFlag(Qt::LeftButton)) {
        if (const std::optional<TextSpot> spot = noteSpotAt(m_noteSelectionItem, point, true)) {
            m_noteSelection.extend(*spot);
            viewport()->update();
        }
        return;
    }
    const int item = itemAt(point.y() + verticalScrollBar()->value());
    Target target = targetAt(point);
    if (target.item >= 0 && !target.move && m_items[target.item].kind == Item::Kind::header)
        target = {};
    setHover(item, target);
}

void HunkDocument::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        const int under = itemAt(event->position().y() + verticalScrollBar()->value());
        if (spotAt(event->position()) || noteSpotAt(under, event->position(), false))
            PaintedSelection::openMenu(viewport(), event->position(), selectedText());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    Target target = targetAt(event->position());
    if (target.item >= 0 && !target.move && m_items[target.item].kind == Item::Kind::header)
        target = {};
    m_pressed = target;
    m_selection.clear();
    m_noteSelection.clear();
    m_noteSelectionItem = -1;
    if (target.item < 0) {
        const int under = itemAt(event->position().y() + verticalScrollBar()->value());
        if (const std::optional<TextSpot> spot = spotAt(event->position())) {
            m_selection.start(*spot);
            m_selecting = true;
        } else if (const std::optional<TextSpot> noteSpot = noteSpotAt(under, event->position(), false)) {
            m_noteSelectionItem = under;
            m_noteSelection.start(*noteSpot);
            m_selectingNote = true;
        }
    }
    viewport()->update();
}

void HunkDocument::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_selecting = false;
    m_selectingNote = false;
    const Target pressed = m_pressed;
    m_pressed = {};
    viewport()->update();
    if (pressed.item < 0 || !(targetAt(event->position()) == pressed))
        return;
    press(pressed);
}

void HunkDocument::press(const Target& pressed)
{
    const HunkPiece& piece = m_pieces[m_items[pressed.item].piece];
    if (pressed.note) {
        const ChangesFindingNote* note = noteOf(pressed.item);
        // The press may lead to a new layout: act on copies.
        const SelfReview::Finding finding = note->findings.value(pressed.note->entry);
        const auto onNote = piece.card->onNote;
        if (!onNote)
            return;
        if (pressed.note->action == ChangesFindingButtons::Action::ignore)
            startLeaving(pressed.item, pressed.note->entry);
        onNote(finding, pressed.note->action);
    } else if (pressed.move) {
        const HunkDiff& diff = *piece.card;
        const int hunk = m_cards[m_items[pressed.item].piece].rows[m_items[pressed.item].row].hunk;
        if (diff.onHunk)
            diff.onHunk(hunk, *pressed.move);
    } else if (piece.onButton) {
        piece.onButton();
    }
}

void HunkDocument::keyPressEvent(QKeyEvent* event)
{
    const bool pressKey =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (pressKey && event->modifiers() == Qt::NoModifier && m_keyAt) {
        const QList<Target> targets = keyTargets();
        if (*m_keyAt < targets.size()) {
            press(targets[*m_keyAt]);
            return;
        }
    }
    if (!PaintedSelection::copyOnKey(event, selectedText()))
        QAbstractScrollArea::keyPressEvent(event);
}

void HunkDocument::focusInEvent(QFocusEvent* event)
{
    // Tabbing in lands on the first button, tabbing back in on the last.
    const qsizetype count = keyTargets().size();
    if (count > 0 && event->reason() == Qt::TabFocusReason)
        m_keyAt = 0;
    else if (count > 0 && event->reason() == Qt::BacktabFocusReason)
        m_keyAt = count - 1;
    QAbstractScrollArea::focusInEvent(event);
    if (m_keyAt)
        keyTo(*m_keyAt);
    viewport()->update();
}

void HunkDocument::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        m_keyAt.reset();
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

bool HunkDocument::focusNextPrevChild(bool next)
{
    const qsizetype count = keyTargets().size();
    if (hasFocus() && m_keyAt) {
        const qsizetype to = *m_keyAt + (next ? 1 : -1);
        if (to >= 0 && to < count) {
            keyTo(to);
            return true;
        }
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void HunkDocument::keyTo(qsizetype at)
{
    m_keyAt = at;
    scrollToItem(keyTargets()[at].item);
    viewport()->update();
    focusRowChanged();
}

std::optional<qsizetype> HunkDocument::accessibleFocusRow() const
{
    if (!hasFocus() || !m_keyAt)
        return std::nullopt;
    const QList<Target> targets = keyTargets();
    if (*m_keyAt >= targets.size())
        return std::nullopt;
    const Target& target = targets[*m_keyAt];
    int button = -1;
    if (target.move) {
        const QList<HunkHeader::Button> buttons = headerOf(target.item).buttons();
        for (int b = 0; b < buttons.size(); ++b) {
            if (buttons[b].move == *target.move)
                button = b;
        }
    } else if (!target.note) {
        button = 0;
    }
    for (qsizetype row = 0; row < m_told.size(); ++row) {
        if (m_told[row].item == target.item && m_told[row].button == button)
            return row;
    }
    return std::nullopt;
}

QStringList HunkDocument::accessibleRowActions(qsizetype row) const
{
    const Told& told = m_told[row];
    const ChangesFindingNote* note = told.button < 0 ? noteOf(told.item) : nullptr;
    if (!note)
        return {};
    QStringList names;
    for (const ChangesFindingNote::Hit& hit : note->hits(viewport()->width()))
        names.append(note->nameOf(hit));
    return names;
}

void HunkDocument::accessibleRowAction(qsizetype row, const QString& action)
{
    const Told& told = m_told[row];
    const ChangesFindingNote* note = told.button < 0 ? noteOf(told.item) : nullptr;
    if (!note)
        return;
    for (const ChangesFindingNote::Hit& hit : note->hits(viewport()->width())) {
        if (note->nameOf(hit) == action) {
            press(Target{told.item, std::nullopt, hit});
            return;
        }
    }
}

QList<HunkDocument::Target> HunkDocument::keyTargets() const
{
    QList<Target> targets;
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        if (it.kind == Item::Kind::header) {
            for (const HunkHeader::Button& button : headerOf(i).buttons())
                targets.append(Target{i, button.move});
        } else if (const ChangesFindingNote* note = noteOf(i)) {
            for (const ChangesFindingNote::Hit& hit : note->hits(viewport()->width()))
                targets.append(Target{i, std::nullopt, hit});
        } else if (it.kind == Item::Kind::piece && m_pieces[it.piece].kind == HunkPiece::Kind::file
            && !m_pieces[it.piece].button.isEmpty()) {
            targets.append(Target{i, std::nullopt});
        }
    }
    return targets;
}

QRectF HunkDocument::targetRect(const Target& target) const
{
    const QRectF rect = itemRect(target.item);
    if (target.note)
        return noteOf(target.item)->buttonRect(rect, *target.note);
    if (target.move) {
        const HunkHeader header = headerOf(target.item);
        const QList<HunkHeader::Button> buttons = header.buttons();
        for (qsizetype b = 0; b < buttons.size(); ++b) {
            if (buttons[b].move == *target.move)
                return header.buttonRects(rect).value(b);
        }
        return {};
    }
    return fileButtonRect(m_pieces[m_items[target.item].piece], rect);
}

QRect HunkDocument::keyButtonArea() const
{
    if (!m_keyAt)
        return {};
    const QList<Target> targets = keyTargets();
    return *m_keyAt < targets.size() ? targetRect(targets[*m_keyAt]).toAlignedRect() : QRect();
}

std::optional<TextSpot> HunkDocument::spotAt(QPointF point) const
{
    const int item = itemAt(point.y() + verticalScrollBar()->value());
    if (item < 0 || m_items[item].kind != Item::Kind::line)
        return std::nullopt;
    const Item& it = m_items[item];
    const Card& card = m_cards[it.piece];
    const DiffLine& line = m_pieces[it.piece].card->lines[card.rows[it.row].offset];
    const std::optional<qsizetype> column = codeColumnAt(itemRect(item), line, card.measures, point);
    return TextSpot{item, column.value_or(0)};
}

QString HunkDocument::selectedText() const
{
    if (!m_noteSelection.isEmpty()) {
        const ChangesFindingNote* note =
            m_noteSelectionItem >= 0 && m_noteSelectionItem < m_items.size() ? noteOf(m_noteSelectionItem) : nullptr;
        return note ? note->selectedText(m_noteSelection) : QString();
    }
    // A note between two selected lines is no line of the code: it is marked
    // and dropped, so the copy has no blank line where it sat. A selection
    // starts and ends on code lines, so a mark is never cut.
    const QString noteMark(1, QChar(0xFFFF));
    bool notes = false;
    const QString text = m_selection.text([this, &noteMark, &notes](int item) {
        if (item >= 0 && item < m_items.size()
            && (m_items[item].kind == Item::Kind::note || m_items[item].kind == Item::Kind::leaving)) {
            notes = true;
            return noteMark;
        }
        if (item < 0 || item >= m_items.size() || m_items[item].kind != Item::Kind::line)
            return QString();
        const Item& it = m_items[item];
        return shownCode(m_pieces[it.piece].card->lines[m_cards[it.piece].rows[it.row].offset].text);
    });
    if (!notes)
        return text;
    QStringList lines = text.split(u'\n');
    lines.removeAll(noteMark);
    return lines.join(u'\n');
}

bool HunkDocument::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        setHover(-1, {});
        m_tips->leave();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void HunkDocument::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (viewport()->width() != m_laidOutWidth)
        relayout();
    else
        updateScrollRange();
}

void HunkDocument::scrollToItem(int item)
{
    QScrollBar* bar = verticalScrollBar();
    if (m_lines.top(item) < bar->value() || m_lines.bottom(item) > bar->value() + viewport()->height())
        bar->setValue(int(m_lines.top(item)) - viewport()->height() / 3);
}

QRect HunkDocument::hunkButtonArea(int piece, int hunk, WorkingCopy::HunkMove move)
{
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        if (it.piece != piece || it.kind != Item::Kind::header || m_cards[piece].rows[it.row].hunk != hunk)
            continue;
        scrollToItem(i);
        const HunkHeader header = headerOf(i);
        const QList<HunkHeader::Button> buttons = header.buttons();
        const QList<QRectF> rects = header.buttonRects(itemRect(i));
        for (qsizetype b = 0; b < buttons.size(); ++b) {
            if (buttons[b].move == move)
                return rects[b].toAlignedRect();
        }
        return {};
    }
    return {};
}

QRect HunkDocument::lineArea(int piece, qsizetype offset)
{
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        if (it.piece == piece && it.kind == Item::Kind::line && m_cards[piece].rows[it.row].offset == offset) {
            scrollToItem(i);
            return itemRect(i).toAlignedRect();
        }
    }
    return {};
}

QRect HunkDocument::fileButtonArea(int piece)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].piece == piece && m_items[i].kind == Item::Kind::piece) {
            scrollToItem(i);
            return fileButtonRect(m_pieces[piece], itemRect(i)).toAlignedRect();
        }
    }
    return {};
}

void HunkDocument::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const double scroll = verticalScrollBar()->value();
    const double width = viewport()->width();
    const double top = scroll;
    const double bottom = scroll + viewport()->height();

    const auto [first, last] = m_lines.linesIn(top, bottom);
    const int begin = int(first);
    const int end = int(last);

    // Cards in view: the wash under their rows, the rows clipped to the
    // card's corners, then the outline on top.
    const int firstPiece = begin < end ? m_items[begin].piece : 0;
    const int lastPiece = begin < end ? m_items[end - 1].piece : -1;
    for (int p = firstPiece; p <= lastPiece; ++p) {
        if (m_pieces[p].kind != HunkPiece::Kind::card)
            continue;
        const QRectF cardRect(0, m_cards[p].top - scroll, width, m_cards[p].bottom - m_cards[p].top);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, cardRect, cardRadius, Palette::white(0.012));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    // Rows are clipped to their card's rounded corners, only while a corner
    // is in view: a clip path the height of a long card costs every frame.
    int clippedPiece = -1;
    for (int i = begin; i < end; ++i) {
        const Item& it = m_items[i];
        const bool row = it.kind == Item::Kind::header || it.kind == Item::Kind::line || it.kind == Item::Kind::note
            || it.kind == Item::Kind::leaving;
        const int wanted = row ? it.piece : -1;
        if (wanted != clippedPiece) {
            if (clippedPiece >= 0)
                painter.restore();
            clippedPiece = -1;
            const Card* card = row ? &m_cards[it.piece] : nullptr;
            const auto cornerShows = [&](double y) { return y + cardRadius > top && y - cardRadius < bottom; };
            if (card && (cornerShows(card->top) || cornerShows(card->bottom))) {
                painter.save();
                painter.setClipPath(
                    Surfaces::rounded(QRectF(0, card->top - scroll, width, card->bottom - card->top), cardRadius));
                clippedPiece = it.piece;
            }
        }
        paintItem(painter, i, itemRect(i));
    }
    if (clippedPiece >= 0)
        painter.restore();
    for (int p = firstPiece; p <= lastPiece; ++p) {
        if (m_pieces[p].kind != HunkPiece::Kind::card)
            continue;
        const QRectF cardRect(0, m_cards[p].top - scroll, width, m_cards[p].bottom - m_cards[p].top);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::outline(painter, cardRect, cardRadius, Palette::white(0.07));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (hasFocus() && m_keyAt) {
        const QRect ring = keyButtonArea();
        if (!ring.isEmpty())
            paintKeyFocusRing(painter, QRectF(ring).adjusted(-2, -2, 2, 2));
    }
}

void HunkDocument::paintItem(QPainter& painter, int item, const QRectF& rect) const
{
    const Item& it = m_items[item];
    const HunkPiece& piece = m_pieces[it.piece];
    switch (it.kind) {
    case Item::Kind::cardEnd:
        return;
    case Item::Kind::header:
        headerOf(item).paint(painter, rect);
        return;
    case Item::Kind::note:
    case Item::Kind::leaving:
        if (it.leaving && m_leaving)
            m_leaving->note.paint(painter, rect, std::nullopt, std::nullopt);
        else if (const ChangesFindingNote* note = noteOf(item))
            note->paint(painter, rect, m_hover.item == item ? m_hover.note : std::nullopt,
                m_pressed.item == item ? m_pressed.note : std::nullopt,
                item == m_noteSelectionItem ? &m_noteSelection : nullptr);
        return;
    case Item::Kind::line: {
        const Card& card = m_cards[it.piece];
        DiffLineRow row;
        row.line = piece.card->lines[card.rows[it.row].offset];
        paintDiffLineRow(painter, rect, row, card.measures,
            m_selection.isEmpty() ? std::nullopt : m_selection.columnsOf(item, shownCode(row.line.text).size()));
        return;
    }
    case Item::Kind::piece:
        break;
    }
    const QRectF content(rect.left(), rect.top(), rect.width(), rect.height() - piece.below);
    switch (piece.kind) {
    case HunkPiece::Kind::message: {
        painter.setFont(monoFont(piece.size));
        const double indent = speakerIndent(piece);
        if (indent > 0) {
            painter.setPen(Palette::good);
            painter.drawText(content, Qt::AlignLeft | Qt::AlignTop, piece.speaker);
        }
        painter.setPen(piece.colour);
        painter.drawText(
            content.adjusted(indent, 0, 0, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, piece.text);
        return;
    }
    case HunkPiece::Kind::command: {
        const QFont font = monoFont(piece.size);
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(Palette::faint);
        const double dollar = metrics.horizontalAdvance(QStringLiteral("$"));
        painter.drawText(QRectF(content.left(), content.top(), dollar, content.height()),
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("$"));
        painter.setPen(piece.colour);
        const QRectF text(content.left() + dollar + commandGap, content.top(), content.width() - dollar - commandGap,
            content.height());
        painter.drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(piece.text, Qt::ElideMiddle, text.width()));
        return;
    }
    case HunkPiece::Kind::file:
        paintFileLine(painter, piece, content, m_hover.item == item && !m_hover.move, m_pressed.item == item);
        return;
    case HunkPiece::Kind::card:
        return;
    }
}

void HunkDocument::paintFileLine(
    QPainter& painter, const HunkPiece& piece, const QRectF& rect, bool hover, bool pressed) const
{
    const QFont font = monoFont(piece.size);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const QRectF button = fileButtonRect(piece, rect);
    const double letterWidth = metrics.horizontalAdvance(piece.letter);
    const double sideWidth = metrics.horizontalAdvance(piece.side);
    const double right = button.isEmpty() ? rect.right() : button.left() - fileLeastSpace;
    double x = rect.left();
    painter.setPen(Palette::dim);
    painter.drawText(QRectF(x, rect.top(), letterWidth, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, piece.letter);
    x += letterWidth + fileGap;
    const double pathRoom = std::max(0.0, right - x - fileGap - sideWidth);
    const QString path = metrics.elidedText(piece.path, Qt::ElideLeft, pathRoom);
    const double pathWidth = metrics.horizontalAdvance(path);
    painter.setPen(Palette::text);
    painter.drawText(QRectF(x, rect.top(), pathWidth + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, path);
    x += pathWidth + fileGap;
    painter.setPen(Palette::faint);
    painter.drawText(QRectF(x, rect.top(), sideWidth + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, piece.side);
    if (!button.isEmpty())
        paintMiniButton(painter, button, piece.button, MiniButtonStyle{MiniButtonStyle::Tone::plain},
            ButtonState{hover, pressed, true});
}
