/*
 * Builds a mission's card from its brief, follow-ups, status, log tail and action buttons. The
 * constructor makes the lasting widgets and the bindings; refresh then fills them through
 * MissionThreadTexts whenever the mission changes or the card is folded or unfolded. A tick each
 * second renews the status line alone. Tail rows are made anew on each refresh, but the buttons
 * only when the list of actions differs, and their labels are chosen again on each resize.
 */
#include "ui/missions/mission_thread.h"

#include "missions/mission_list.h"
#include "model/model_clock.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/fonts.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_block.h"
#include "ui/kit/ticker.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/missions/mission_status_head.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

using Texts = MissionThreadTexts::Action;

constexpr double bodySize = TypeScale::primary.size;
constexpr double smallSize = TypeScale::secondary.size;

// Success leaves the switch for the final return. There is no default, so a compiler that warns
// about switches can point out a tone added later; tailColour does the same with muted.
QColor missionThreadToneColour(MissionThreadTexts::StatusTone tone)
{
    switch (tone) {
    case MissionThreadTexts::StatusTone::secondary:
        return Palette::dim;
    case MissionThreadTexts::StatusTone::failure:
        return Palette::danger;
    case MissionThreadTexts::StatusTone::success:
        break;
    }
    return Palette::good;
}

QColor tailColour(MissionThreadTexts::TailTone tone)
{
    switch (tone) {
    case MissionThreadTexts::TailTone::body:
        return Palette::soft;
    case MissionThreadTexts::TailTone::failure:
        return Palette::danger;
    case MissionThreadTexts::TailTone::muted:
        break;
    }
    return Palette::faint;
}

// The chip with the trash symbol in the label's colour.
class TrashButton final : public StyledButton {
public:
    explicit TrashButton(QWidget* parent)
        : StyledButton(QString(), ChipButtonStyle{28}, parent)
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The chip is painted first, with its empty label, and the symbol on top; the other way
        // round the chip's surface would cover it.
        StyledButton::paintEvent(event);
        QPainter painter(this);
        Icons::paint(painter, QRectF(rect()), QStringLiteral("trash"), 11, look().label);
    }
};

}

// The status line: the status head (the spinner of a live mission or the
// status dot, and the status word in its colour), then the details in muted
// text; the wide form (with the agent) when it fits at its natural width,
// else the narrow one.
class MissionStatusLine final : public QWidget {
public:
    explicit MissionStatusLine(QWidget* parent)
        : QWidget(parent)
        , m_head(new MissionStatusHead(
              {.size = smallSize, .spinner = Palette::accent, .dot = true, .spinnerGap = 6}, this))
    {
        followTextSize(this);
        // Ignored across, so that long details never widen the card; the line makes do with the
        // width it gets.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    // The order matters: placeHead needs the new word for the head's width and the new height to
    // centre it.
    void setLine(bool live, const QString& word, QColor colour, QString wide, QString narrow)
    {
        m_head->setStatus(live, word, colour);
        m_wide = std::move(wide);
        m_narrow = std::move(narrow);
        setFixedHeight(QFontMetrics(monoFont(smallSize)).height());
        placeHead();
        update();
    }

    // Nothing is put between the word and the details, here or in paintEvent, so the wide and
    // narrow texts must bring their own separator.
    QString shown() const { return m_head->word() + details(); }

protected:
    void resizeEvent(QResizeEvent*) override { placeHead(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFont font = monoFont(smallSize);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        // The details begin where the head ends, so both use the same size hint.
        const double x = m_head->sizeHint().width();
        const double baseline = (height() - metrics.height()) / 2.0 + metrics.ascent();
        painter.setPen(Palette::faint);
        // Even the narrow form may be too long, so it is cut to what remains beside the head.
        painter.drawText(QPointF(x, baseline), metrics.elidedText(details(), Qt::ElideRight, width() - x));
    }

private:
    // Picks the form from the present width at each call, so a resize needs no stored choice. With
    // a head 80 wide and a wide text of 200, a line of 300 shows the wide form and one of 260 the
    // narrow.
    QString details() const
    {
        const QFontMetricsF metrics(monoFont(smallSize));
        const double natural = m_head->sizeHint().width() + metrics.horizontalAdvance(m_wide);
        return natural <= width() ? m_wide : m_narrow;
    }
    // The head is in no layout, so it must be placed again when the word or the line's size
    // changes.
    void placeHead()
    {
        const QSize size = m_head->sizeHint();
        m_head->setGeometry(0, (height() - size.height()) / 2, size.width(), size.height());
    }

    MissionStatusHead* m_head;
    QString m_wide;
    QString m_narrow;
};

MissionThread::MissionThread(
    MissionFace* mission, MissionList& missions, MissionThreadVerbs::Services services, QWidget* parent)
    : QWidget(parent)
    , m_mission(mission)
    , m_missions(missions)
    , m_verbs(services)
{
    setObjectName(QStringLiteral("missionThread"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Spacing::wide, Spacing::wide, Spacing::wide, Spacing::wide);
    column->setSpacing(Spacing::roomy);

    m_brief = new TextBlock(QString(), {monoFont(bodySize), Palette::text, 4, 0, Qt::AlignLeft}, this);
    m_brief->setSelectable(true);
    column->addWidget(m_brief);

    m_fold = new PlainButton(0, 0, 0, this);
    m_foldLabel = new KitLabel(QString(), {smallSize, QFont::Normal, Palette::faint});
    m_fold->add(m_foldLabel);
    m_foldTip = attachTip(m_fold, QString());
    connect(m_fold, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
    column->addWidget(m_fold, 0, Qt::AlignLeft);

    m_followUp = new TextBlock(QString(), {monoFont(bodySize), Palette::text, 4, 0, Qt::AlignLeft}, this);
    m_followUp->setSelectable(true);
    m_followUpTip = attachTip(m_followUp, QString());
    column->addWidget(m_followUp);

    m_status = new MissionStatusLine(this);
    column->addWidget(m_status);

    m_tail = new QWidget(this);
    m_tailRows = bareColumn(m_tail, 4);
    column->addWidget(m_tail);

    m_actions = new QWidget(this);
    m_actionRow = bareRow(m_actions, 6);
    // The row takes the card's width and picks the labels that fit it; its
    // wide labels must not widen the card.
    m_actions->setMinimumSize(1, int(ButtonLook{}.height));
    column->addWidget(m_actions);

    // Inverting zero sets all the flag bits, so the card refreshes whatever kind of change the
    // mission reports.
    watch(this, mission->changes(), ~ChangeCoalescer::Flags(0), [this] { refresh(); });
    // The selection only alters the background, so a repaint is enough.
    watch(this, missions.changes(), MissionList::Change::selectedMission, [this] { update(); });
    new Ticker(this, 1000, [this](const QDateTime& now) { refreshStatus(now); });
    // Comes last because refresh writes to the widgets made above, which were created with empty
    // texts.
    refresh();
}

void MissionThread::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    refresh();
}

void MissionThread::refresh()
{
    if (!m_mission)
        return;
    const MissionFace& mission = *m_mission;
    m_brief->setText(MissionThreadTexts::briefText(mission.prompt()));
    // A limit of 0 means no limit, so the expanded card shows the whole brief. The follow-ups
    // below are treated the same way.
    TextStyle brief{monoFont(bodySize), Palette::text, 4, m_expanded ? 0 : briefLineLimit(), Qt::AlignLeft};
    m_brief->setStyle(brief);

    m_fold->setVisible(MissionThreadTexts::needsFolding(mission));
    m_foldLabel->setText(MissionThreadTexts::foldLabel(m_expanded));
    m_foldTip->setText(MissionThreadTexts::foldTip(m_expanded));

    m_followUp->setVisible(!mission.followUps().isEmpty());
    m_followUp->setText(MissionThreadTexts::followUpText(mission));
    m_followUp->setStyle(
        {monoFont(bodySize), Palette::text, 4, m_expanded ? 0 : MissionThreadTexts::followUpLimit, Qt::AlignLeft});
    m_followUpTip->setText(MissionThreadTexts::followUpTip(mission));

    // Uses the last tick's time again. Before the first tick there is none, so the clock is asked;
    // refreshStatus then keeps that time in m_now.
    refreshStatus(m_now.isValid() ? m_now : OverlayLayer::clockFor(this).now());

    // takeAt hands over the layout item, so the item and its label are both deleted here. They go
    // at once, which keeps old rows out of what tailShown finds by name.
    while (QLayoutItem* item = m_tailRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<MissionFace::Line> tail = MissionThreadTexts::logTail(mission);
    // A tail with no lines is hidden, so the column leaves no gap for it.
    m_tail->setVisible(!tail.isEmpty());
    for (const MissionFace::Line& line : tail) {
        auto* row = new KitLabel(MissionThreadTexts::tailText(line),
            {smallSize, QFont::Normal, tailColour(MissionThreadTexts::tailTone(line.kind)), true, 0, false,
                Qt::ElideRight},
            m_tail);
        row->setObjectName(QStringLiteral("tailLine"));
        m_tailRows->addWidget(row);
    }
    rebuildActions();
}

void MissionThread::refreshStatus(const QDateTime& now)
{
    // Kept even when the mission is gone; refresh reads it for its own status update.
    m_now = now;
    if (!m_mission)
        return;
    const MissionFace& mission = *m_mission;
    m_status->setLine(MissionThreadTexts::isLive(mission), MissionThreadTexts::statusWord(mission),
        missionThreadToneColour(MissionThreadTexts::statusTone(mission)),
        MissionThreadTexts::statusDetails(mission, now, true), MissionThreadTexts::statusDetails(mission, now, false));
}

// Reads m_mission without a check, so it may only be called while there is one; refresh has made
// sure of that.
void MissionThread::rebuildActions()
{
    const QList<MissionThreadTexts::Action> wanted = MissionThreadTexts::actions(*m_mission, false);
    // Equal actions keep their buttons, along with their hover and focus, and only the labels are
    // fitted again. An empty list goes on to the rebuild, which clears the old stretch before it
    // adds another.
    if (wanted == m_shownActions && !m_actionButtons.isEmpty()) {
        fitActions();
        return;
    }
    m_shownActions = wanted;
    // A button may be the one whose click changed the mission: it goes once
    // its click is over.
    while (QLayoutItem* item = m_actionRow->takeAt(0)) {
        // A stretch has no widget, only its layout item to delete. A button is hidden at once,
        // since it exists until the event loop gets to it.
        if (QWidget* button = item->widget()) {
            button->hide();
            button->deleteLater();
        }
        delete item;
    }
    m_actionButtons.clear();
    for (const MissionThreadTexts::Action& action : wanted) {
        QAbstractButton* button = nullptr;
        if (action.kind == Texts::Kind::remove) {
            // The stretch before the delete button pushes it to the right end, away from the
            // others.
            m_actionRow->addStretch(1);
            button = new TrashButton(m_actions);
            button->setAccessibleName(action.tip);
            confirmAnchor(button, {MissionThreadTexts::deleteAnchor(*m_mission)});
        } else {
            button = new StyledButton(action.label, ChipButtonStyle{}, m_actions);
        }
        if (!action.tip.isEmpty())
            attachTip(button, action.tip, std::nullopt, action.kind == Texts::Kind::remove);
        // Copied for the lambda, because `action` refers to a list that is gone by the time of the
        // click. The mission may be gone by then too, hence the check inside.
        const Texts::Kind kind = action.kind;
        connect(button, &QAbstractButton::clicked, this, [this, kind] {
            if (m_mission)
                m_verbs.run(kind, m_mission);
        });
        m_actionRow->addWidget(button);
        m_actionButtons.append(button);
    }
    // Without a delete button no stretch has been added yet; this one keeps the buttons together
    // on the left.
    if (std::none_of(wanted.cbegin(), wanted.cend(), [](const auto& a) { return a.kind == Texts::Kind::remove; }))
        m_actionRow->addStretch(1);
    fitActions();
}

void MissionThread::fitActions()
{
    if (!m_mission || m_actionButtons.isEmpty())
        return;
    // The wide labels when the row fits at its natural width, else the compact ones.
    const QList<MissionThreadTexts::Action> wide = MissionThreadTexts::actions(*m_mission, false);
    // Buttons and labels are matched by index, so both forms must list the same actions in the
    // same order as the buttons were made.
    const QList<MissionThreadTexts::Action> compact = MissionThreadTexts::actions(*m_mission, true);
    int natural = 0;
    for (qsizetype i = 0; i < m_actionButtons.size(); ++i) {
        // The wide labels go back on before measuring. If the compact ones were measured, a row
        // once made compact might not find its way back when the card grows.
        m_actionButtons[i]->setText(wide[i].label);
        // The 6 is the row's spacing, set in the constructor, and must change with it. Buttons of
        // 100, 80 and 28 need 208 + 12 = 220.
        natural += m_actionButtons[i]->sizeHint().width() + (i > 0 ? 6 : 0);
    }
    const int available = width() - 28;
    // A card 240 wide has 212 available, so a row of 220 turns compact. A width of 28 or less
    // counts as not laid out yet and keeps the wide labels.
    m_compact = natural > available && available > 0;
    if (m_compact) {
        for (qsizetype i = 0; i < m_actionButtons.size(); ++i)
            m_actionButtons[i]->setText(compact[i].label);
    }
}

void MissionThread::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitActions();
}

void MissionThread::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A card whose mission is gone is painted as not selected.
    const bool selected = m_mission && m_missions.selectedMission() == m_mission->id();
    Surfaces::fill(painter, QRectF(rect()), 10, Palette::white(selected ? 0.05 : 0.025));
}

QString MissionThread::briefShown() const { return m_brief->text(); }

// Without a mission the answer is 0, which means no limit.
int MissionThread::briefLineLimit() const { return m_mission ? MissionThreadTexts::briefLineLimit(*m_mission) : 0; }

QAbstractButton* MissionThread::foldButton() const { return m_fold; }

QString MissionThread::statusShown() const { return m_status->shown(); }

QStringList MissionThread::tailShown() const
{
    QStringList lines;
    // Finds the labels by the name refresh gives them, so the two names must stay equal.
    for (const KitLabel* label : m_tail->findChildren<KitLabel*>(QStringLiteral("tailLine")))
        lines.append(label->givenText());
    return lines;
}

QStringList MissionThread::actionLabels() const
{
    QStringList labels;
    // Reads the buttons themselves, so the compact labels are returned while the row is compact.
    for (const QAbstractButton* button : m_actionButtons)
        labels.append(button->text());
    return labels;
}

QAbstractButton* MissionThread::actionButton(MissionThreadTexts::Action::Kind kind) const
{
    // The shown actions and the buttons are parallel lists, so the index found in one serves for
    // the other; value() gives null when the index is out of range.
    for (qsizetype i = 0; i < m_shownActions.size(); ++i) {
        if (m_shownActions[i].kind == kind)
            return m_actionButtons.value(i);
    }
    return nullptr;
}
