#include "ui/timeline/timeline_view.h"

#include "github/iso_date.h"
#include "records/relative_time.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/tip_state.h"
#include "pulls/writes/suggestion.h"
#include "pulls/replies/own_texts.h"
#include "platform/reduce_motion.h"
#include "pulls/timeline/agent_texts.h"
#include "ui/diff/suggested_change_view.h"
#include "ui/kit/avatar_pictures.h"
#include "ui/kit/chat_row_look.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spring.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_region.h"
#include "ui/kit/type_scale.h"
#include "ui/markdown/markdown_view.h"
#include "ui/replies/own_text_editor.h"
#include "ui/replies/own_text_menu.h"
#include "ui/timeline/line_place.h"
#include "agents/mission.h"
#include "ui/timeline/agent_work_block.h"
#include "ui/timeline/send_to_agent_chip.h"
#include "ui/timeline/timeline_entry_text.h"
#include "ui/timeline/shell_block.h"
#include "ui/timeline/timeline_look.h"
#include "ui/timeline/timeline_painters.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QVariantAnimation>

#include <functional>
#include <memory>

namespace {

namespace Metric = TimelineMetric;
using namespace TimelineLook;

QCoro::Task<bool> notSaved() { co_return false; }

QString lineTextId(qint64 id) { return QStringLiteral("line-") + QString::number(id); }

QString bodyKey(const QString& id) { return QStringLiteral("msg-") + id; }

QString lineBodyKey(qint64 id) { return QStringLiteral("line-") + QString::number(id); }

// Deletes the views whose keys are not wanted any more.
template <class View>
void dropUnwanted(QHash<QString, View*>& views, const QSet<QString>& wanted)
{
    for (auto view = views.begin(); view != views.end();) {
        if (wanted.contains(view.key())) {
            ++view;
            continue;
        }
        // Out of the list before it goes: its going can send the events that read the list.
        View* gone = view.value();
        view = views.erase(view);
        delete gone;
    }
}

// The anchor of a suggested change, where its confirmation would open.
QString suggestionKey(qint64 id) { return QStringLiteral("suggest-") + QString::number(id); }

}

TimelineView::TimelineView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_now(QDateTime::currentDateTime())
    , m_title(new QLabel(viewport()))
    , m_tip(new TipRegion(viewport()))
{
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_title->setObjectName(QStringLiteral("timelineTitle"));
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Palette::text.name()));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::ClickFocus);
    followTextSize(this);
    connect(&AvatarPictures::shared(), &AvatarPictures::arrived, viewport(), qOverload<>(&QWidget::update));
    // Queued: the Markdown bodies take the new size first, so their heights are measured anew.
    connect(
        &TextSize::shared(), &TextSize::indexChanged, this,
        [this] {
            m_measured.clear();
            relayout();
        },
        Qt::QueuedConnection);
}

TimelineView::~TimelineView() = default;

void TimelineView::setRecords(TimelineRecords records)
{
    m_records = std::move(records);
    rebuild();
}

void TimelineView::setFolds(TimelineFolds folds)
{
    if (folds == m_folds)
        return;
    m_folds = std::move(folds);
    rebuild();
}

void TimelineView::setAgentEntries(QList<AgentEntry> entries)
{
    // The same entries again leave the cards and the answer's actions as they are.
    if (entries == m_agent)
        return;
    m_agent = std::move(entries);
    QSet<QString> shells;
    QSet<QString> works;
    for (const AgentEntry& entry : std::as_const(m_agent)) {
        if (entry.kind == AgentEntry::Kind::shell && entry.run)
            shells.insert(entry.id);
        if (entry.kind != AgentEntry::Kind::work || !entry.mission)
            continue;
        works.insert(entry.id);
        if (AgentWorkBlock* block = m_works.value(entry.id)) {
            block->setRun(entry.lines, entry.last);
            continue;
        }
        auto* block = new AgentWorkBlock(entry.mission, entry.lines, entry.last, viewport());
        connect(block, &AgentWorkBlock::heightChanged, this, &TimelineView::relayout, Qt::QueuedConnection);
        connect(block, &AgentWorkBlock::allowRequested, this, &TimelineView::allowRequested);
        m_works.insert(entry.id, block);
    }
    dropUnwanted(m_shells, shells);
    dropUnwanted(m_works, works);
    qDeleteAll(std::exchange(m_answerActions, {}));
    relayout();
}

void TimelineView::setAnswerFooter(AnswerFooter make)
{
    m_answerFooter = std::move(make);
    qDeleteAll(std::exchange(m_answerActions, {}));
    relayout();
}

void TimelineView::setAnswerDiff(const QString& id, QWidget* view)
{
    QWidget* old = m_answerDiffs.value(id);
    if (old == view)
        return;
    const double from = old || m_closingDiffs.contains(id) ? diffReveal(id) : 0;
    m_answerDiffs.remove(id);
    if (view) {
        // A new diff takes the place of the one there, or of one still closing.
        delete old;
        delete m_closingDiffs.take(id);
        view->setParent(viewport());
        view->installEventFilter(this);
        m_answerDiffs.insert(id, view);
        if (!old)
            springDiff(id, from, 1);
    } else if (old) {
        // It stays until it has closed.
        m_closingDiffs.insert(id, old);
        springDiff(id, from, 0);
    }
    relayout();
}

QWidget* TimelineView::shownDiff(const QString& id) const
{
    QWidget* open = m_answerDiffs.value(id);
    return open ? open : m_closingDiffs.value(id);
}

double TimelineView::diffReveal(const QString& id) const { return m_diffReveals.value(id, 1.0); }

void TimelineView::springDiff(const QString& id, double from, double to)
{
    if (QVariantAnimation* running = m_diffSprings.take(id))
        running->stop();
    const auto settle = [this, id, to] {
        m_diffSprings.remove(id);
        m_diffReveals.remove(id);
        if (to == 0)
            delete m_closingDiffs.take(id);
        relayout();
    };
    if (ReduceMotion::shared().on()) {
        settle();
        return;
    }
    m_diffReveals.insert(id, from);
    QVariantAnimation* spring = Motion::spring(
        this, Springs::quick,
        [this, id, from, to](double position) {
            m_diffReveals.insert(id, from + (to - from) * position);
            relayout();
        },
        QStringLiteral("answerDiffSpring"));
    connect(spring, &QAbstractAnimation::finished, this, settle);
    m_diffSprings.insert(id, spring);
}

void TimelineView::setAgentChips(QHash<QString, AgentChip> chips)
{
    if (chips == m_chipStates)
        return;
    m_chipStates = std::move(chips);
    // Each row takes a chip of its new state from the spares.
    for (SendToAgentChip* chip : std::as_const(m_chips))
        spareChip(chip);
    m_chips.clear();
    relayout();
}

double TimelineView::chipWidth(const AgentChip& state)
{
    const std::pair<QString, bool> key(state.agent, state.sent);
    const auto known = m_chipWidths.constFind(key);
    if (known != m_chipWidths.cend())
        return *known;
    // Measuring makes a button: once per state and layout, not once per row.
    return *m_chipWidths.insert(key, SendToAgentChip::widthFor(state.agent, state.sent));
}

SendToAgentChip* TimelineView::takeChip(const AgentChip& state)
{
    const auto spare = std::find_if(m_spareChips.begin(), m_spareChips.end(),
        [&](const SendToAgentChip* chip) { return chip->agent() == state.agent && chip->sent() == state.sent; });
    if (spare != m_spareChips.end()) {
        SendToAgentChip* chip = *spare;
        m_spareChips.erase(spare);
        return chip;
    }
    auto* chip = new SendToAgentChip(state.agent, state.sent, viewport());
    // A chip moves between rows as they scroll: it asks for the row it sits on now.
    connect(chip, &SendToAgentChip::sendRequested, this, [this, chip] {
        if (const QString id = m_chips.key(chip); !id.isEmpty())
            Q_EMIT sendToAgentRequested(id);
    });
    return chip;
}

void TimelineView::spareChip(SendToAgentChip* chip)
{
    chip->hide();
    chip->setRowHovered(false);
    m_spareChips.append(chip);
}

void TimelineView::hoverRow(const QString& messageId)
{
    if (messageId == m_hoveredRow)
        return;
    if (SendToAgentChip* chip = m_chips.value(m_hoveredRow))
        chip->setRowHovered(false);
    m_hoveredRow = messageId;
    if (SendToAgentChip* chip = m_chips.value(m_hoveredRow))
        chip->setRowHovered(true);
}

void TimelineView::setNow(const QDateTime& now)
{
    m_now = now;
    // An age that takes another width moves the content beside it.
    const QFontMetricsF metrics(chatWhenFont());
    for (const Entry& entry : std::as_const(m_entries)) {
        const QStringList ages = agesOf(entry);
        for (qsizetype i = 0; i < ages.size() && i < entry.ages.size(); ++i) {
            if (metrics.horizontalAdvance(ages[i]) != metrics.horizontalAdvance(entry.ages[i])) {
                relayout();
                return;
            }
        }
    }
    viewport()->update();
}

QStringList TimelineView::agesOf(const Entry& entry) const
{
    if (entry.kind == Entry::Kind::message) {
        const TimelineRow& row = m_rows.at(entry.index);
        return {relativeTimeShort(row.shape == RowShape::botRun ? row.run.last().when : row.message.when, m_now)};
    }
    if (entry.kind == Entry::Kind::agent) {
        const AgentEntry& item = m_agent.at(entry.index);
        if (item.kind == AgentEntry::Kind::asked)
            return {askedAge(item.at, m_now)};
    }
    return {};
}

void TimelineView::setHeadRow(QWidget* row) { placeRow(m_headRow, row); }

void TimelineView::setTitleRow(QWidget* row) { placeRow(m_titleRow, row); }

void TimelineView::placeRow(QPointer<QWidget>& slot, QWidget* row)
{
    if (row && row->parentWidget() != viewport())
        row->setParent(viewport());
    if (slot && slot != row)
        slot->hide();
    slot = row;
    relayout();
}

void TimelineView::setVisiblePart(double top, double height)
{
    const std::pair<double, double> outer(top, height);
    if (m_outer == outer)
        return;
    const bool first = !m_outer;
    m_outer = outer;
    if (first) {
        relayout(); // gives up the view's own scroll
        return;
    }
    syncBodies();
    viewport()->update();
}

double TimelineView::viewTop() const { return m_outer ? m_outer->first : verticalScrollBar()->value(); }

double TimelineView::viewHeight() const { return m_outer ? m_outer->second : viewport()->height(); }

void TimelineView::rebuild()
{
    m_messages = timelineMessages(m_records);
    m_needs = timelineNeeds(m_messages, m_records);
    m_rows = timelineRows(m_messages, m_records, m_folds, needTargets(m_needs));
    syncEditor();
    relayout();
}

std::optional<TimelineView::Own> TimelineView::editedText() const
{
    if (!m_folds.editingText)
        return std::nullopt;
    const QString& id = *m_folds.editingText;
    for (const TimelineMessage& message : m_messages) {
        if (message.id == id) {
            if (const std::optional<OwnText> own = ownTextOf(message, m_records.item.number))
                return Own{id, *own, message.text, OwnTexts::previousText(message.text, message.dim), {}};
            return std::nullopt;
        }
        for (const GHReviewComment& comment : message.lines) {
            if (lineTextId(comment.id) == id && comment.user && !m_records.me.isEmpty()
                && comment.user->login == m_records.me)
                return Own{id, OwnText::line(comment.id), comment.body, comment.body, {}};
        }
    }
    return std::nullopt;
}

void TimelineView::syncEditor()
{
    const std::optional<Own> target = editedText();
    if (target && m_editor && m_editorId == target->id)
        return;
    // The editor may be the one whose cancel led here.
    if (m_editor) {
        m_editor->hide();
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    m_editorId.clear();
    if (!target)
        return;
    auto cancel = [this] { changeFolds([](TimelineFolds& folds) { folds.editingText.reset(); }); };
    auto save = [save = m_ownSave, what = target->what, previous = target->original](
                    QString text) { return save ? save(what, std::move(text), previous) : notSaved(); };
    m_editor = new OwnTextEditor(target->original, cancel, save, viewport());
    m_editor->installEventFilter(this);
    m_editorId = target->id;
}

OwnTextEditor* TimelineView::ownEditor() const { return m_editor; }

double TimelineView::editorHeight(const QString& id) const
{
    return m_editor && m_editorId == id ? m_editor->sizeHint().height() : 0;
}

double TimelineView::columnWidth() const
{
    // From the view's own width: a hidden view sizes its viewport only once shown,
    // and a layout at the viewport's old width would be done again then.
    const double room = contentsRect().width();
    return std::max(200.0, std::min(Metric::maxColumn, room - 2 * Metric::sideMargin));
}

double TimelineView::columnLeft() const
{
    return std::max(Metric::sideMargin, (contentsRect().width() - columnWidth()) / 2);
}

double TimelineView::bodyHeight(const QString& key, const QString& text, bool chat, double width)
{
    if (MarkdownView* live = m_bodies.value(key); live && live->text() == text)
        return live->heightForWidth(int(width));
    const bool expanded = m_expanded.contains(key);
    Measured& measured = m_measured[key];
    if (measured.width != width || measured.text != text || measured.chat != chat || measured.expanded != expanded) {
        MarkdownView probe(text, Metric::markdownFold, std::nullopt, chat);
        if (expanded)
            probe.expand();
        measured = Measured{text, chat, expanded, width, double(probe.heightForWidth(int(width)))};
    }
    return measured.height;
}

double TimelineView::suggestionHeight(const QString& key, const QString& body, double width)
{
    if (SuggestedChangeView* live = m_suggestions.value(key))
        return live->heightForWidth(int(width));
    Measured& measured = m_measured[key];
    if (measured.width != width || measured.text != body) {
        const SuggestedChangeView probe(Suggestion::parse(body).value_or(Suggestion{}), std::nullopt, {}, key);
        measured = Measured{body, true, false, width, double(probe.heightForWidth(int(width)))};
    }
    return measured.height;
}

void TimelineView::layoutMessage(Entry& entry, double width)
{
    const TimelineRow& row = m_rows.at(entry.index);
    const TimelineMessage& message = row.message;
    const QFont nameFont = chatNameFont();
    const QFontMetricsF nameMetrics(nameFont);
    const double line = nameMetrics.height();
    entry.anchor = QStringLiteral("msg-") + message.id;

    const std::optional<OwnText> own =
        row.shape == RowShape::botRun ? std::nullopt : ownTextOf(message, m_records.item.number);
    const bool editing = own && m_folds.editingText == message.id;
    const auto ownOf = [&](const QRectF& rect) {
        return Own{message.id, *own, message.text, OwnTexts::previousText(message.text, message.dim), rect};
    };

    if (row.shape == RowShape::description) {
        double text = 0;
        if (editing) {
            text = editorHeight(message.id);
            entry.editor = ownOf(QRectF(0, 0, width, text));
        } else {
            const double room = own ? width - Metric::menuWidth - ChatRowLook::trailingGap : width;
            text = bodyHeight(bodyKey(message.id), message.text, false, room);
            entry.bodies.append(Body{bodyKey(message.id), message.text, false, message.dim, QRectF(0, 0, room, text)});
            if (own)
                entry.menus.append(ownOf(QRectF(width - Metric::menuWidth, 0, Metric::menuWidth, Metric::menuHeight)));
        }
        entry.height = text;
        if (m_messages.size() >= 2)
            entry.height +=
                Metric::headerAbove + 1 + Metric::ruleToLabel + lineHeight(headerLabelFont()) + Metric::headerBelow;
        return;
    }

    ChatRowLook look;
    look.when = relativeTimeShort(row.shape == RowShape::botRun ? row.run.last().when : message.when, m_now);
    entry.ages = {look.when};
    if (own && !editing) {
        look.trailing = Metric::menuWidth;
        entry.trailing = look.trailing;
        entry.menus.append(ownOf(
            QRectF(look.trailingLeft(width), (line - Metric::menuHeight) / 2, Metric::menuWidth, Metric::menuHeight)));
    }
    const auto chip = m_chipStates.constFind(message.id);
    if (!own && row.shape != RowShape::botRun && chip != m_chipStates.cend()) {
        look.trailing = chipWidth(*chip);
        entry.trailing = look.trailing;
        entry.chip = QRectF(look.trailingLeft(width), (line - SendToAgentChip::chipHeight) / 2, look.trailing,
            SendToAgentChip::chipHeight);
    }
    const double left = look.contentLeft();
    const double right = look.contentRight(width);
    const double contentWidth = std::max(40.0, right - left);
    double content = line;
    bool card = false;
    double vertical = 0;

    if (row.shape == RowShape::botRun) {
        vertical = Metric::quietInset;
        entry.hits.append(Hit{Hit::Kind::openRun, QRectF(), message.id, {}, QStringLiteral("Show each bot comment")});
    } else if (row.shape == RowShape::folded) {
        const bool bot = fromBot(message.author, m_records.senders);
        const bool anyOutside = std::any_of(message.lines.cbegin(), message.lines.cend(),
            [&](const GHReviewComment& c) { return !isPlaced(c, m_records); });
        card = !bot && (!message.text.isEmpty() || anyOutside);
        vertical = card ? Metric::cardEnd : (bot || !message.lines.isEmpty() ? Metric::quietInset : 0);
        if (!(message.isEmpty() && message.lines.isEmpty()))
            entry.hits.append(
                Hit{Hit::Kind::unfold, QRectF(), message.id, {}, QStringLiteral("Show the whole message")});
    } else {
        double y = 0;
        if (message.verdict && message.verdict->tone != VerdictTone::commented) {
            entry.verdictBaseline = nameMetrics.ascent();
            y += line + Metric::bodyGap;
        }
        if (editing) {
            const double text = editorHeight(message.id);
            entry.editor = ownOf(QRectF(left, y, contentWidth, text));
            y += text + Metric::bodyGap;
        } else if (!message.text.isEmpty()) {
            const double text = bodyHeight(bodyKey(message.id), message.text, true, contentWidth);
            entry.bodies.append(
                Body{bodyKey(message.id), message.text, true, message.dim, QRectF(left, y, contentWidth, text)});
            y += text + Metric::bodyGap;
        }
        for (const GHReviewComment& comment : message.lines) {
            if (isPlaced(comment, m_records))
                entry.placed.append(comment);
        }
        if (!entry.placed.isEmpty()) {
            const QString label = lineSummaryText(entry.placed);
            const double labelWidth = nameMetrics.horizontalAdvance(label) + Metric::summaryGap
                + nameMetrics.horizontalAdvance(QStringLiteral("↓"));
            entry.summary = QRectF(left, y, std::min(labelWidth, contentWidth), line);
            y += line + Metric::bodyGap;
        }
        const double placeLine = lineHeight(placeFont());
        for (const GHReviewComment& comment : message.lines) {
            if (isPlaced(comment, m_records))
                continue;
            const double inner = left + Metric::outsideIndent;
            const double innerWidth = std::max(40.0, contentWidth - Metric::outsideIndent);
            const QString lineId = lineTextId(comment.id);
            const bool ownLine = comment.user && !m_records.me.isEmpty() && comment.user->login == m_records.me;
            const bool editingLine = ownLine && m_folds.editingText == lineId;
            const double headerWidth =
                ownLine && !editingLine ? innerWidth - Metric::menuWidth - ChatRowLook::trailingGap : innerWidth;
            Outside outside{comment, QRectF(inner, y, headerWidth, placeLine), {}};
            if (ownLine && !editingLine)
                entry.menus.append(Own{lineId, OwnText::line(comment.id), comment.body, comment.body,
                    QRectF(inner + innerWidth - Metric::menuWidth, y + (placeLine - Metric::menuHeight) / 2,
                        Metric::menuWidth, Metric::menuHeight)});
            double bottom = y + placeLine;
            if (editingLine) {
                const double text = editorHeight(lineId);
                entry.editor = Own{lineId, OwnText::line(comment.id), comment.body, comment.body,
                    QRectF(inner, bottom + Metric::outsideGap, innerWidth, text)};
                bottom += Metric::outsideGap + text;
            } else if (const std::optional<Suggestion> suggestion = Suggestion::parse(comment.body)) {
                // A suggested change shows as one, under its note. Its lines are not in the diff, so
                // it offers no commit.
                if (!suggestion->note.isEmpty()) {
                    const double text = bodyHeight(lineBodyKey(comment.id), suggestion->note, true, innerWidth);
                    entry.bodies.append(Body{lineBodyKey(comment.id), suggestion->note, true, false,
                        QRectF(inner, bottom + Metric::outsideGap, innerWidth, text)});
                    bottom += Metric::outsideGap + text;
                }
                const double change = suggestionHeight(suggestionKey(comment.id), comment.body, innerWidth);
                entry.suggestions.append(Body{suggestionKey(comment.id), comment.body, true, false,
                    QRectF(inner, bottom + Metric::outsideGap, innerWidth, change)});
                bottom += Metric::outsideGap + change;
            } else if (!comment.body.isEmpty()) {
                const double text = bodyHeight(lineBodyKey(comment.id), comment.body, true, innerWidth);
                entry.bodies.append(Body{lineBodyKey(comment.id), comment.body, true, false,
                    QRectF(inner, bottom + Metric::outsideGap, innerWidth, text)});
                bottom += Metric::outsideGap + text;
            }
            outside.bar = QRectF(left, y, Metric::outsideBar, bottom - y);
            entry.outside.append(outside);
            y = bottom + Metric::bodyGap;
        }
        content = std::max(line, y > 0 ? y - Metric::bodyGap : 0.0);
        card = !message.text.isEmpty() || !entry.outside.isEmpty();
        vertical = card ? Metric::cardEnd : 0;
    }

    const double space = card ? Metric::cardSpace : 0;
    const double rowHeight = ChatRowLook::padding * 2 + content;
    const double rowTop = space + vertical + ChatRowLook::padding;
    entry.row = QRectF(0, rowTop, width, content);
    entry.firstBaseline = rowTop + nameMetrics.ascent();
    if (row.shape != RowShape::botRun) {
        ChatRowLook named;
        named.login = message.author;
        named.name = timelineDisplayName(message.author, m_records.me);
        addMarkTip(entry, named);
    }
    if (card)
        entry.card = QRectF(-Metric::cardSide, space, width + 2 * Metric::cardSide, rowHeight + 2 * vertical);
    entry.height = 2 * space + 2 * vertical + rowHeight;

    // Everything inside the row moves down to the row's top.
    for (Body& body : entry.bodies)
        body.rect.translate(0, rowTop);
    for (Own& spot : entry.menus)
        spot.rect.translate(0, rowTop);
    if (entry.chip)
        entry.chip->translate(0, rowTop);
    if (entry.editor)
        entry.editor->rect.translate(0, rowTop);
    for (Outside& outside : entry.outside) {
        outside.header.translate(0, rowTop);
        outside.bar.translate(0, rowTop);
        entry.hits.append(
            Hit{Hit::Kind::place, outside.header, message.id, outside.comment, QStringLiteral("Its file in the diff")});
    }
    if (entry.verdictBaseline >= 0)
        entry.verdictBaseline += rowTop;
    if (entry.summary) {
        entry.summary->translate(0, rowTop);
        entry.hits.append(Hit{Hit::Kind::summary, *entry.summary, message.id, entry.placed.first(),
            QStringLiteral("Down to it in the diff")});
    }
    const QRectF whole(-Metric::cardSide / 2, space, width + Metric::cardSide, entry.height - 2 * space);
    for (Hit& hit : entry.hits) {
        if (hit.kind == Hit::Kind::openRun || hit.kind == Hit::Kind::unfold)
            hit.rect = whole;
    }
    if (row.foldable)
        entry.hits.append(Hit{Hit::Kind::fold,
            QRectF(whole.left(), whole.top(), whole.width(), scaleFontSize(Metric::foldArea)), message.id});
}

void TimelineView::layoutAgent(Entry& entry, double width)
{
    const AgentEntry& item = m_agent.at(entry.index);
    entry.anchor = QStringLiteral("msg-") + item.id;
    if (item.kind == AgentEntry::Kind::shell) {
        layoutShell(entry, width);
        return;
    }
    if (item.kind == AgentEntry::Kind::work) {
        layoutWork(entry, width);
        return;
    }
    if (item.kind == AgentEntry::Kind::asked) {
        layoutAsked(entry, width);
        return;
    }
    const QFontMetricsF metrics(chatNameFont());
    const ChatRowLook look = answerLook(item);
    const double left = look.contentLeft();
    const double contentWidth = std::max(40.0, look.contentRight(width) - left);
    const QString key = QStringLiteral("agent-") + item.id;
    const double text = bodyHeight(key, item.text, true, contentWidth);
    if (!m_answerActions.contains(item.id)) {
        QWidget* actions = m_answerFooter ? m_answerFooter(item) : nullptr;
        if (actions)
            actions->setParent(viewport());
        m_answerActions.insert(item.id, actions);
    }
    const QWidget* actions = m_answerActions.value(item.id);
    // The actions stand centred on the footer's line of text.
    const double line = lineHeight(chatWhenFont());
    const double footer = line + (actions ? std::max(0.0, (actions->sizeHint().height() - line) / 2) : 0.0);
    const double content = text + Metric::agentGap + footer;
    const double rowTop = Metric::cardSpace + Metric::cardEnd + ChatRowLook::padding;
    entry.bodies.append(Body{key, item.text, true, false, QRectF(left, rowTop, contentWidth, text)});
    entry.row = QRectF(0, rowTop, width, content);
    entry.firstBaseline = rowTop + metrics.ascent();
    addMarkTip(entry, look);
    entry.card = QRectF(-Metric::cardSide, Metric::cardSpace, width + 2 * Metric::cardSide,
        content + 2 * (ChatRowLook::padding + Metric::cardEnd));
    entry.height = entry.card.height() + 2 * Metric::cardSpace;
    // While the diff opens or closes the entry makes room for the part shown.
    if (const QWidget* diff = shownDiff(item.id))
        entry.height += std::max(0.0, diffReveal(item.id)) * (Metric::answerDiffGap + diff->sizeHint().height());
}

void TimelineView::layoutShell(Entry& entry, double width)
{
    const AgentEntry& item = m_agent.at(entry.index);
    ShellBlock* block = m_shells.value(item.id);
    if (!block && item.run) {
        block = new ShellBlock(item.run, viewport());
        connect(block, &ShellBlock::heightChanged, this, &TimelineView::relayout, Qt::QueuedConnection);
        m_shells.insert(item.id, block);
    }
    const double height = block ? block->sizeHint().height() : 0;
    // The card reaches past the column on both sides, as the agent's cards do.
    entry.card = QRectF(-Metric::cardSide, Metric::cardSpace, width + 2 * Metric::cardSide, height);
    entry.height = height + 2 * Metric::cardSpace;
}

void TimelineView::layoutWork(Entry& entry, double width)
{
    AgentWorkBlock* block = m_works.value(m_agent.at(entry.index).id);
    const double cardWidth = width + 2 * Metric::cardSide;
    const double height = block ? block->heightForWidth(int(cardWidth)) : 0;
    // A run without its mission shows nothing.
    entry.card = QRectF(-Metric::cardSide, Metric::cardSpace, cardWidth, height);
    entry.height = block ? height + 2 * Metric::cardSpace : 0;
}

void TimelineView::layoutAsked(Entry& entry, double width)
{
    const AgentEntry& item = m_agent.at(entry.index);
    const AskedLine line = askedLine(item, m_now);
    entry.ages = {line.age};
    const QFontMetricsF metrics(askedFont());
    entry.row = QRectF(0, Metric::askedSpace, width, metrics.height());
    entry.firstBaseline = Metric::askedSpace + metrics.ascent();
    entry.height = metrics.height() + 2 * Metric::askedSpace;
    const AskedPlaces places = askedPlaces(line, width);
    if (!line.quote.isEmpty())
        entry.hits.append(
            Hit{Hit::Kind::tipOnly, QRectF(places.quote, 0, places.quoteWidth, entry.height), {}, {}, item.text});
}

void TimelineView::relayout()
{
    const double width = columnWidth();
    m_laidWidth = width;
    m_chipWidths.clear(); // the text size may have changed
    m_entries.clear();
    m_runs.clear();
    double y = Metric::topMargin;
    const auto add = [&](Entry entry, double above) {
        y += above;
        entry.top = y;
        y += entry.height;
        m_entries.append(std::move(entry));
    };

    Entry title{.kind = Entry::Kind::title, .anchor = QStringLiteral("head-title")};
    m_title->setFont(titleFont());
    m_title->setText(m_records.item.title);
    title.height = std::ceil(QFontMetricsF(titleFont())
                                 .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, m_records.item.title)
                                 .height());
    add(title, 0);
    if (m_titleRow && !m_titleRow->isHidden())
        add(Entry{.kind = Entry::Kind::titleRow, .height = double(m_titleRow->sizeHint().height())}, Metric::titleGap);
    if (m_headRow && !m_headRow->isHidden())
        add(Entry{.kind = Entry::Kind::headRow, .height = double(m_headRow->sizeHint().height())},
            Metric::headRowAbove);
    for (qsizetype i = 0; i < m_needs.size(); ++i) {
        add(Entry{.kind = Entry::Kind::need,
                .index = i,
                .height = Metric::needRow,
                .anchor = QStringLiteral("need-") + m_needs[i].id},
            i == 0 ? Metric::needsAbove : 0);
    }
    const QHash<QString, QList<QString>> placed = agentItemsByMessage(m_messages, m_agent);
    QHash<QString, qsizetype> agentIndex;
    for (qsizetype i = 0; i < m_agent.size(); ++i)
        agentIndex.insert(m_agent[i].id, i);
    bool first = true;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].shape != RowShape::hidden) {
            Entry entry{.kind = Entry::Kind::message, .index = i};
            if (m_rows[i].shape == RowShape::description)
                entry.kind = Entry::Kind::description;
            layoutMessage(entry, width);
            add(std::move(entry), first ? Metric::descriptionAbove : 0);
            first = false;
        }
        // A hidden message's agent work still shows, after the run it belongs to.
        for (const QString& id : placed.value(m_rows[i].message.id)) {
            Entry entry{.kind = Entry::Kind::agent, .index = agentIndex.value(id)};
            layoutAgent(entry, width);
            add(std::move(entry), 0);
        }
    }
    if (m_records.loadError) {
        Entry error{.kind = Entry::Kind::loadError};
        error.height = QFontMetricsF(TypeScale::body.font())
                           .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, *m_records.loadError)
                           .height();
        add(error, Metric::errorAbove);
    }
    const double was = m_contentHeight;
    m_contentHeight = y + Metric::bottomRoom;
    m_tops.clear();
    m_ownTexts.clear();
    for (const Entry& entry : std::as_const(m_entries)) {
        m_tops.append(entry.top);
        for (const Own& spot : entry.menus)
            m_ownTexts.insert(spot.id, spot);
    }
    m_hovered.reset();
    fitScrollBar();
    syncBodies();
    viewport()->update();
    tellEntries();
    if (m_contentHeight != was)
        Q_EMIT contentHeightChanged();
}

void TimelineView::tellEntries()
{
    m_readEntries.clear();
    size_t told = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        // The title and the host's rows are widgets a reader finds on its own.
        if (entry.kind == Entry::Kind::title || entry.kind == Entry::Kind::titleRow
            || entry.kind == Entry::Kind::headRow)
            continue;
        if (entry.kind == Entry::Kind::agent && m_agent.at(entry.index).kind != AgentEntry::Kind::answer
            && m_agent.at(entry.index).kind != AgentEntry::Kind::asked)
            continue;
        m_readEntries.append(i);
        told = qHashMulti(told, int(entry.kind), entry.index, accessibleRowText(m_readEntries.size() - 1));
    }
    if (told == m_toldEntries)
        return;
    m_toldEntries = told;
    rowsChanged();
}

QString TimelineView::accessibleRowText(qsizetype row) const
{
    const Entry& entry = m_entries[m_readEntries[row]];
    switch (entry.kind) {
    case Entry::Kind::need:
        return timelineNeedText(m_needs[entry.index]);
    case Entry::Kind::description:
    case Entry::Kind::message:
        return timelineRowText(m_rows[entry.index], m_records.me);
    case Entry::Kind::agent: {
        const AgentEntry& item = m_agent.at(entry.index);
        if (item.kind == AgentEntry::Kind::asked) {
            // What the line shows: the person asked, not the agent.
            const AskedLine line = askedLine(item, m_now);
            const QString asked = QStringLiteral("you ") + line.label;
            return (line.quote.isEmpty() ? asked : asked + u' ' + line.quote) + QStringLiteral(", ") + line.age;
        }
        return item.agent + QStringLiteral(": ") + item.text;
    }
    case Entry::Kind::loadError:
        return m_records.loadError.value_or(QString());
    case Entry::Kind::title:
    case Entry::Kind::titleRow:
    case Entry::Kind::headRow:
        break;
    }
    return {};
}

QRect TimelineView::accessibleRowRect(qsizetype row) const
{
    const Entry& entry = m_entries[m_readEntries[row]];
    const QRectF frame(columnLeft(), entry.top - verticalScrollBar()->value(), columnWidth(), entry.height);
    return frame.translated(QPointF(viewport()->pos())).toAlignedRect();
}

void TimelineView::syncBodies()
{
    m_syncing = true;
    const double offset = verticalScrollBar()->value();
    if (!m_entries.isEmpty()) {
        const Entry& title = m_entries.first();
        m_title->setGeometry(QRectF(columnLeft(), title.top - offset, columnWidth(), title.height).toAlignedRect());
    }
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.kind == Entry::Kind::agent && m_agent.at(entry.index).kind == AgentEntry::Kind::shell) {
            if (ShellBlock* block = m_shells.value(m_agent.at(entry.index).id)) {
                block->setGeometry(entry.card.translated(columnLeft(), entry.top - offset).toAlignedRect());
                block->show();
            }
        }
        if (entry.kind == Entry::Kind::agent && m_agent.at(entry.index).kind == AgentEntry::Kind::work) {
            if (AgentWorkBlock* block = m_works.value(m_agent.at(entry.index).id)) {
                block->setGeometry(entry.card.translated(columnLeft(), entry.top - offset).toAlignedRect());
                block->show();
            }
        }
        if (entry.kind == Entry::Kind::agent && !entry.bodies.isEmpty()) {
            if (QWidget* actions = m_answerActions.value(m_agent.at(entry.index).id)) {
                const QRectF body = entry.bodies.first().rect;
                const QSize size = actions->sizeHint();
                const double after =
                    QFontMetricsF(chatWhenFont()).horizontalAdvance(answerFooterText(m_agent.at(entry.index), m_now));
                actions->setGeometry(QRectF(columnLeft() + body.left() + after + Metric::answerActionsGap,
                    entry.top - offset + body.bottom() + Metric::agentGap
                        + (lineHeight(chatWhenFont()) - size.height()) / 2,
                    size.width(), size.height())
                                         .toAlignedRect());
                actions->show();
            }
            const QString& id = m_agent.at(entry.index).id;
            if (QWidget* diff = shownDiff(id)) {
                const QRectF& card = entry.card;
                const double top = entry.top - offset + card.bottom() + Metric::answerDiffGap;
                const int height = diff->sizeHint().height();
                // Whole pixels from a top the spring leaves between them, at the height it asks.
                QRect frame = QRectF(columnLeft() + card.left(), top, card.width(), height).toAlignedRect();
                frame.moveTop(int(std::lround(top)));
                frame.setHeight(height);
                diff->setGeometry(frame);
                // Cut at the entry's moving bottom, so it neither covers nor takes the clicks of what follows.
                const double reveal = std::max(0.0, diffReveal(id));
                const int shown = int(std::lround(reveal * (Metric::answerDiffGap + height) - Metric::answerDiffGap));
                if (shown >= height) {
                    diff->clearMask();
                    diff->show();
                } else if (shown > 0) {
                    diff->setMask(QRegion(0, 0, diff->width(), shown));
                    diff->show();
                } else {
                    diff->hide();
                }
            }
        }
        if (entry.kind == Entry::Kind::headRow && m_headRow)
            m_headRow->setGeometry(
                QRectF(columnLeft(), entry.top - offset, columnWidth(), entry.height).toAlignedRect());
        if (entry.kind == Entry::Kind::titleRow && m_titleRow)
            m_titleRow->setGeometry(
                QRectF(columnLeft(), entry.top - offset, columnWidth(), entry.height).toAlignedRect());
    }
    const double reach = viewHeight() * Metric::nearScreens;
    const double from = viewTop() - reach;
    const double to = viewTop() + viewHeight() + reach;
    const double left = columnLeft();
    QSet<QString> wanted;
    QSet<QString> wantedSuggestions;
    QSet<QString> wantedMenus;
    QSet<QString> wantedChips;
    bool editorPlaced = false;
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.editor && m_editor && entry.editor->id == m_editorId) {
            m_editor->setGeometry(QRectF(entry.editor->rect.translated(left, entry.top - offset)).toAlignedRect());
            m_editor->show();
            editorPlaced = true;
        }
    }
    if (m_editor && !editorPlaced)
        m_editor->hide();
    auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), from);
    for (qsizetype i = std::max<qsizetype>(0, std::distance(m_tops.cbegin(), it) - 1);
         i < m_entries.size() && m_entries[i].top < to; ++i) {
        const Entry& entry = m_entries[i];
        if (entry.top + entry.height < from)
            continue;
        for (const Body& body : entry.bodies) {
            wanted.insert(body.key);
            MarkdownView* view = m_bodies.value(body.key);
            if (view && view->text() != body.text) {
                delete view;
                view = nullptr;
            }
            if (!view) {
                view = new MarkdownView(body.text, Metric::markdownFold, std::nullopt, body.chat, viewport());
                if (m_expanded.contains(body.key))
                    view->expand();
                if (body.dim) {
                    auto* effect = new QGraphicsOpacityEffect(view);
                    effect->setOpacity(0.5);
                    view->setGraphicsEffect(effect);
                }
                connect(view, &MarkdownView::linkActivated, this, &TimelineView::linkActivated);
                m_bodies.insert(body.key, view);
            }
            view->setGeometry(QRectF(body.rect.translated(left, entry.top - offset)).toAlignedRect());
            view->show();
        }
        for (const Body& spot : entry.suggestions) {
            wantedSuggestions.insert(spot.key);
            SuggestedChangeView* view = m_suggestions.value(spot.key);
            if (!view) {
                view = new SuggestedChangeView(
                    Suggestion::parse(spot.text).value_or(Suggestion{}), std::nullopt, {}, spot.key, viewport());
                m_suggestions.insert(spot.key, view);
            }
            view->setGeometry(QRectF(spot.rect.translated(left, entry.top - offset)).toAlignedRect());
            view->show();
        }
        if (entry.chip && entry.kind == Entry::Kind::message) {
            const QString& id = m_rows.at(entry.index).message.id;
            wantedChips.insert(id);
            SendToAgentChip* chip = m_chips.value(id);
            if (!chip) {
                chip = takeChip(m_chipStates.value(id));
                chip->setRowHovered(id == m_hoveredRow);
                m_chips.insert(id, chip);
            }
            chip->setGeometry(entry.chip->translated(left, entry.top - offset).toAlignedRect());
            chip->show();
        }
        for (const Own& spot : entry.menus) {
            wantedMenus.insert(spot.id);
            OwnTextMenu* menu = m_menus.value(spot.id);
            if (!menu) {
                const QString id = spot.id;
                auto edit = [this, id] { changeFolds([&](TimelineFolds& folds) { folds.editingText = id; }); };
                auto remove = [this, id] {
                    const auto own = m_ownTexts.constFind(id);
                    if (own != m_ownTexts.cend())
                        Q_EMIT ownDeleteRequested(id, own->what, own->text);
                };
                menu = new OwnTextMenu(spot.what, id, edit, remove, viewport());
                m_menus.insert(id, menu);
            }
            menu->setGeometry(QRectF(spot.rect.translated(left, entry.top - offset)).toAlignedRect());
            menu->show();
        }
    }
    for (auto chip = m_chips.begin(); chip != m_chips.end();) {
        if (wantedChips.contains(chip.key())) {
            ++chip;
            continue;
        }
        spareChip(chip.value());
        chip = m_chips.erase(chip);
    }
    // A menu may be the one whose edit item led here.
    for (auto menu = m_menus.begin(); menu != m_menus.end();) {
        if (wantedMenus.contains(menu.key())) {
            ++menu;
            continue;
        }
        menu.value()->hide();
        menu.value()->deleteLater();
        menu = m_menus.erase(menu);
    }
    dropUnwanted(m_bodies, wanted);
    dropUnwanted(m_suggestions, wantedSuggestions);
    m_syncing = false;
}

void TimelineView::changeFolds(const std::function<void(TimelineFolds&)>& change)
{
    TimelineFolds folds = m_folds;
    change(folds);
    setFolds(std::move(folds));
    Q_EMIT foldsChanged(m_folds);
}

void TimelineView::jumpTo(const QString& messageId)
{
    if (m_folds.closed.contains(messageId))
        changeFolds([&](TimelineFolds& folds) { folds.closed.remove(messageId); });
    const std::optional<QRectF> frame = frameOf(QStringLiteral("msg-") + messageId);
    if (!frame)
        return;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + int(frame->top() - viewport()->height() * Metric::jumpFraction));
}

QString TimelineView::titleText() const { return m_title->text(); }

std::optional<QRectF> TimelineView::frameOf(const QString& anchor) const
{
    const double offset = verticalScrollBar()->value();
    for (const Entry& entry : m_entries) {
        if (entry.anchor == anchor && !anchor.isEmpty())
            return QRectF(columnLeft(), entry.top - offset, columnWidth(), entry.height);
    }
    return std::nullopt;
}

QSize TimelineView::sizeHint() const { return QSize(760, 900); }

std::optional<TimelineView::Hit> TimelineView::hitAt(QPointF point) const
{
    const double offset = verticalScrollBar()->value();
    const QPointF content(point.x() - columnLeft(), point.y() + offset);
    auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), content.y());
    if (it == m_tops.cbegin())
        return std::nullopt;
    const Entry& entry = m_entries[std::distance(m_tops.cbegin(), it) - 1];
    if (content.y() >= entry.top + entry.height)
        return std::nullopt;
    const QPointF local(content.x(), content.y() - entry.top);
    const QPointF shift(columnLeft(), entry.top - offset);
    if (entry.kind == Entry::Kind::need) {
        const QRectF row(-Metric::needWiden, 0, columnWidth() + 2 * Metric::needWiden, entry.height);
        if (!row.contains(local))
            return std::nullopt;
        return Hit{Hit::Kind::need, row, m_needs[entry.index].id, {},
            m_needs[entry.index].target ? QStringLiteral("Jump to it") : QStringLiteral("Down to the diff"),
            row.translated(shift)};
    }
    // The narrow targets first: a summary inside a row that also folds.
    std::optional<Hit> found;
    for (const Hit& hit : entry.hits) {
        if (!hit.rect.contains(local))
            continue;
        if (hit.kind == Hit::Kind::summary || hit.kind == Hit::Kind::place || hit.kind == Hit::Kind::tipOnly) {
            found = hit;
            break;
        }
        if (!found)
            found = hit;
    }
    if (found)
        found->frame = found->rect.translated(shift);
    return found;
}

void TimelineView::runHit(const Hit& hit)
{
    switch (hit.kind) {
    case Hit::Kind::fold:
        changeFolds([&](TimelineFolds& folds) { setFolded(folds, hit.id, true); });
        break;
    case Hit::Kind::unfold:
        changeFolds([&](TimelineFolds& folds) { setFolded(folds, hit.id, false); });
        break;
    case Hit::Kind::openRun: {
        const auto row =
            std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const TimelineRow& r) { return r.message.id == hit.id; });
        if (row != m_rows.cend()) {
            const QList<TimelineMessage> run = row->run;
            changeFolds([&](TimelineFolds& folds) { openBotRun(folds, run); });
        }
        break;
    }
    case Hit::Kind::summary:
    case Hit::Kind::place:
        if (hit.comment)
            Q_EMIT lineCommentFocused(*hit.comment);
        break;
    case Hit::Kind::tipOnly:
        break;
    case Hit::Kind::need: {
        const auto need =
            std::find_if(m_needs.cbegin(), m_needs.cend(), [&](const TimelineNeed& n) { return n.id == hit.id; });
        if (need == m_needs.cend())
            break;
        // A copy: the jump rebuilds the needs.
        const std::optional<QString> target = need->target;
        if (target)
            jumpTo(*target);
        else
            Q_EMIT diffRequested();
        break;
    }
    }
}

void TimelineView::clickAt(QPointF point)
{
    if (const std::optional<Hit> hit = hitAt(point))
        runHit(*hit);
}

void TimelineView::hoverAt(QPointF point)
{
    // The row under the pointer shows its send-to-agent chip.
    const double y = point.y() + verticalScrollBar()->value();
    QString row;
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.kind == Entry::Kind::message && y >= entry.top && y < entry.top + entry.height)
            row = m_rows.at(entry.index).message.id;
    }
    hoverRow(row);
    const std::optional<Hit> hit = hitAt(point);
    const bool changed = hit.has_value() != m_hovered.has_value()
        || (hit && (hit->kind != m_hovered->kind || hit->id != m_hovered->id || hit->rect != m_hovered->rect));
    m_hovered = hit;
    const bool acts = hit && hit->kind != Hit::Kind::tipOnly;
    viewport()->setCursor(acts ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!changed)
        return;
    if (hit)
        m_tip->hover(hit->frame, hit->tip);
    else
        m_tip->leave();
    viewport()->update();
}

std::optional<QRectF> TimelineView::paintedLineFrame(const QString& whole) const
{
    return m_runs.paintedLineFrame(whole, verticalScrollBar()->value());
}

QString TimelineView::selectedText() const { return m_runs.selectedText(); }

void TimelineView::mousePressEvent(QMouseEvent* event)
{
    const QPointF content = event->position() + QPointF(0, verticalScrollBar()->value());
    if (event->button() == Qt::RightButton) {
        if (m_runs.runAt(content))
            PaintedSelection::openMenu(viewport(), event->position(), selectedText());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_runs.press(content);
    viewport()->update();
}

void TimelineView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons().testFlag(Qt::LeftButton)
        && m_runs.drag(event->position() + QPointF(0, verticalScrollBar()->value()))) {
        viewport()->update();
        return;
    }
    hoverAt(event->position());
}

void TimelineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_runs.release();
    // A drag selected text: no click.
    if (!m_runs.hasSelection())
        clickAt(event->position());
}

void TimelineView::keyPressEvent(QKeyEvent* event)
{
    if (!PaintedSelection::copyOnKey(event, selectedText()))
        QAbstractScrollArea::keyPressEvent(event);
}

bool TimelineView::eventFilter(QObject* watched, QEvent* event)
{
    // The editor grows with its text, an answer's diff with its rows: the rows below make room.
    const bool grows =
        watched == m_editor || std::find(m_answerDiffs.cbegin(), m_answerDiffs.cend(), watched) != m_answerDiffs.cend();
    if (grows && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(
            this, [this] { relayout(); }, Qt::QueuedConnection);
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool TimelineView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave && m_hovered) {
        m_hovered.reset();
        m_tip->leave();
        viewport()->update();
    }
    if (event->type() == QEvent::Leave)
        hoverRow(QString());
    // A body pressed "show more": keep it open while it scrolls away and back.
    if (event->type() == QEvent::LayoutRequest && !m_syncing) {
        bool grew = false;
        for (auto body = m_bodies.cbegin(); body != m_bodies.cend(); ++body) {
            if (body.value()->expanded() && !m_expanded.contains(body.key())) {
                m_expanded.insert(body.key());
                grew = true;
            }
        }
        if (grew)
            relayout();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TimelineView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (columnWidth() != m_laidWidth) {
        relayout();
        return;
    }
    fitScrollBar();
    syncBodies();
}

void TimelineView::fitScrollBar()
{
    verticalScrollBar()->setPageStep(viewport()->height());
    // Embedded, the page scrolls: the view's own bar never moves.
    verticalScrollBar()->setRange(0, m_outer ? 0 : std::max(0, int(std::ceil(m_contentHeight)) - viewport()->height()));
}

void TimelineView::scrollContentsBy(int, int)
{
    m_hovered.reset();
    m_tip->leave();
    syncBodies();
    viewport()->update();
}

void TimelineView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double offset = verticalScrollBar()->value();
    QRectF clip = event->rect();
    // Embedded, the rows outside the page's view are not drawn.
    if (m_outer)
        clip = clip.intersected(QRectF(clip.left(), m_outer->first - offset, clip.width(), m_outer->second));
    if (clip.isEmpty())
        return;
    const double left = columnLeft();
    const RunRecording recording(m_runs, offset);
    const TimelinePaintContext context{
        m_records, m_messages, m_needs, m_rows, m_agent, m_now, m_hovered, columnWidth()};
    auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), clip.top() + offset);
    for (qsizetype i = std::max<qsizetype>(0, std::distance(m_tops.cbegin(), it) - 1);
         i < m_entries.size() && m_entries[i].top - offset < clip.bottom(); ++i)
        paintTimelineEntry(painter, context, m_entries[i], left, m_entries[i].top - offset);
}
