/*
 * Shows the triage fields of one issue or pull request as groups in a wrapping box, and opens the
 * cards that edit them. Signals from the loads, setReviewers and setLead all end in rebuild, which
 * drops the old box and makes a new one from the current state. A press on a group or the add
 * control goes through runEdit to an edit method, which starts loading the options and hands a
 * card to the overlays. Confirming the card saves through the loads. Reviewers are the exception:
 * the row only signals the host to edit them.
 */
#include "ui/page/triage_row.h"

#include "compose/label_color.h"
#include "compose/triage_loads.h"
#include "core/spawn.h"
#include "model/confirm_request.h"
#include "model/overlays.h"
#include "ui/kit/avatar.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/fact_cell.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/label_dot.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/wrap_box.h"
#include "ui/page/triage_picker.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPointer>

namespace {

constexpr double groupSpacing = 30;
constexpr double lineSpacing = 14;
constexpr double chipSize = TypeScale::detail.size;
constexpr double triageRowAvatarSize = 14;
constexpr double triageDotSide = 6;
constexpr int chipSpacing = 12;
constexpr int labelSpacing = 16;
constexpr int personGap = 5;
constexpr int dotGap = 6;
constexpr double pickerRowHeight = 28;
constexpr double addMenuWidth = 170;

// These words serve as caption, tip text, add entry and the key runEdit compares, and they form
// the anchors.
const QString reviewersWord = QStringLiteral("reviewers");
const QString labelsWord = QStringLiteral("labels");
const QString assigneesWord = QStringLiteral("assignees");
const QString milestoneWord = QStringLiteral("milestone");

// "labels" gives "triage-labels". The group's object name, its anchor and the card's anchor all
// come from here, so group() and the cards find the same widget.
QString anchorOf(const QString& word) { return QStringLiteral("triage-") + word; }

KitLabel* chipText(const QString& text, const QColor& colour = Palette::soft)
{
    auto* label = new KitLabel(text, {.size = chipSize, .colour = colour});
    // Names come from GitHub; as plain text, a label called "<b>x</b>" shows as typed instead of
    // being read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// One chip: its parts side by side, `gap` apart, centred on one line.
QWidget* chip(const QList<QWidget*>& parts, int gap)
{
    auto* box = new QWidget;
    // chipTextsIn finds chips by this name, so a part placed outside a chip would be missing from
    // the tests' texts and from a button's accessible name.
    box->setObjectName(QStringLiteral("chip"));
    auto* row = bareRow(box, gap);
    for (QWidget* part : parts)
        row->addWidget(part, 0, Qt::AlignVCenter);
    return box;
}

// A group's content: its chips side by side, `gap` apart.
QWidget* chipRow(const QList<QWidget*>& chips, int gap)
{
    auto* box = new QWidget;
    auto* row = bareRow(box, gap);
    for (QWidget* made : chips)
        row->addWidget(made, 0, Qt::AlignVCenter);
    return box;
}

// Each chip under `group` as its texts joined ("bo ✕", a label's name).
QStringList chipTextsIn(const QWidget* group)
{
    QStringList texts;
    for (const QWidget* made : group->findChildren<QWidget*>(QStringLiteral("chip"))) {
        QStringList parts;
        for (const KitLabel* label : made->findChildren<KitLabel*>())
            parts.append(label->givenText());
        texts.append(parts.join(u' '));
    }
    return texts;
}

// The picker card of one kind; its label reads "done" until a tick changes.
std::shared_ptr<ConfirmRequest> pickerCard(const QString& title, const Conversation& item, const QString& message,
    const QString& word, const std::shared_ptr<TriageChoice>& choice)
{
    auto card = std::make_shared<ConfirmRequest>();
    card->title = title + QString::number(item.number);
    card->subject = item.title;
    card->message = message;
    card->confirm = QStringLiteral("save");
    card->anchor = anchorOf(word);
    card->content = [choice] {
        // The picker keeps only a reference to the choice. The empty lambda below holds a
        // shared_ptr copy inside the connection, which lasts until the QObject part is destroyed,
        // after ~TriagePicker has run. The choice therefore outlives the picker even if the card
        // is dropped first.
        auto* picker = new TriagePicker(*choice, pickerRowHeight);
        // The picker reads the choice for as long as it is shown.
        QObject::connect(picker, &QObject::destroyed, picker, [choice] {});
        return picker;
    };
    card->label = [choice] { return choice->changed() ? QStringLiteral("save") : QStringLiteral("done"); };
    return card;
}

}

TriageRow::TriageRow(TriageLoads& loads, Overlays& overlays, QWidget* parent)
    : QWidget(parent)
    , m_loads(loads)
    , m_overlays(overlays)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Until placed in its host, showing would open a window of its own.
    hide();
    connect(&loads, &TriageLoads::infoChanged, this, &TriageRow::rebuild);
    connect(&loads, &TriageLoads::itemChanged, this, &TriageRow::rebuild);
    // Shows what the loads already hold. The signals are connected before loading starts, so no
    // change it reports is missed.
    rebuild();
    spawn(loads.loadTriage(), &loads, QStringLiteral("loading the triage fields"));
}

// TriageReviewers::mark has the same table; the two must change together to keep showing the same
// marks.
QString TriageRow::mark(PageReviewer::State state)
{
    switch (state) {
    case PageReviewer::State::requested:
        return QStringLiteral("•");
    case PageReviewer::State::approved:
        return QStringLiteral("✓");
    case PageReviewer::State::changes:
        return QStringLiteral("✕");
    case PageReviewer::State::commented:
        break;
    }
    return QStringLiteral("·");
}

// Requested and commented share the faint colour, so only their marks tell them apart.
QColor TriageRow::markColour(PageReviewer::State state)
{
    switch (state) {
    case PageReviewer::State::approved:
        return Palette::good;
    case PageReviewer::State::changes:
        return Palette::danger;
    case PageReviewer::State::requested:
    case PageReviewer::State::commented:
        break;
    }
    return Palette::faint;
}

// Unset and empty count as different here: with canEdit true, an empty list offers "reviewers" in
// the add control, while an unset one offers nothing.
void TriageRow::setReviewers(const std::optional<QList<PageReviewer>>& people, bool canEdit)
{
    // The page reads its state again every minute; the same people keep the row.
    if (people == m_people && canEdit == m_canEditReviewers)
        return;
    m_people = people;
    m_canEditReviewers = canEdit;
    rebuild();
}

void TriageRow::setLead(const std::optional<PageLead>& lead)
{
    if (lead == m_lead)
        return;
    m_lead = lead;
    rebuild();
}

// Reviewers have their own edit right, passed to setReviewers, so they are checked before
// canTriage() can end the list. With no reviewers, one label, no assignee and no milestone, a user
// holding both rights gets "reviewers", "assignees", "milestone".
QStringList TriageRow::addEntries() const
{
    QStringList entries;
    if (m_people && m_canEditReviewers && m_people->isEmpty())
        entries.append(reviewersWord);
    if (!m_loads.canTriage())
        return entries;
    if (m_loads.shownLabels().isEmpty())
        entries.append(labelsWord);
    if (m_loads.shownAssignees().isEmpty())
        entries.append(assigneesWord);
    if (!m_loads.milestone())
        entries.append(milestoneWord);
    return entries;
}

// The add entries count as content, so an item with no fields set still shows the row to a user
// who can fill them in. An empty reviewer list that can't be edited does not count.
bool TriageRow::hasContent() const
{
    return m_lead || (m_people && !m_people->isEmpty()) || !m_loads.shownLabels().isEmpty()
        || !m_loads.shownAssignees().isEmpty() || m_loads.milestone() || !addEntries().isEmpty();
}

void TriageRow::rebuild()
{
    if (m_box) {
        // A click may still be on its way through the old controls.
        m_box->hide();
        // The old box stays in the column until the event loop deletes it. Being hidden it takes
        // no room there, so the new box can be added at once.
        m_box->deleteLater();
    }
    m_box = nullptr;
    m_add = nullptr;
    const bool content = hasContent();
    showIfPlaced();
    if (content) {
        m_box = new WrapBox(groupSpacing, lineSpacing, this);
        if (m_lead) {
            for (QWidget* fact : m_lead->facts())
                m_box->add(fact);
        }
        // A braced list is evaluated left to right, which fixes the order of the groups. A kind
        // with nothing to show gives null and is skipped.
        for (QWidget* made : {reviewersGroup(), labelsGroup(), assigneesGroup(), milestoneGroup()}) {
            if (made)
                m_box->add(made);
        }
        if (const QStringList entries = addEntries(); !entries.isEmpty()) {
            m_add = makeAddControl(entries);
            m_box->add(m_add);
        }
        layout()->addWidget(m_box);
    }
    // Forgets the height last asked for, so resizeEvent can ask again for the new content even if
    // it needs that same height.
    m_laidOutHeight = -1;
    updateGeometry();
    // Also sent when the row became empty, so that the host can close the gap. The call from the
    // constructor reaches no host, as none can be connected yet.
    Q_EMIT shapeChanged();
}

// Without a parent the row keeps its hidden state; event() calls this again once it gets one.
void TriageRow::showIfPlaced()
{
    if (parentWidget())
        setVisible(hasContent());
}

bool TriageRow::event(QEvent* event)
{
    // Qt sends this after the new parent is set, so showIfPlaced sees it. Changing the parent also
    // hides a widget, so the row has to be shown again here.
    if (event->type() == QEvent::ParentChange)
        showIfPlaced();
    return QWidget::event(event);
}

// The object name goes on the outermost widget, the button or the bare cell, because group() looks
// only at the box's direct children.
QWidget* TriageRow::groupOf(const QString& word, QWidget* content, bool editable)
{
    auto* fact = new FactCell(word, content);
    if (!editable) {
        fact->setObjectName(anchorOf(word));
        return fact;
    }
    auto* button = new PlainButton(0);
    button->setObjectName(anchorOf(word));
    button->add(fact);
    // A reader hears what the group holds; the tip says what a press does.
    button->setAccessibleName(word + QStringLiteral(": ") + chipTextsIn(content).join(QStringLiteral(", ")));
    attachTip(button, QStringLiteral("Change the ") + word);
    confirmAnchor(button, {anchorOf(word)});
    // The word is captured by value, since the click comes long after this call has returned.
    connect(button, &QAbstractButton::clicked, this, [this, word] { runEdit(word); });
    return button;
}

QWidget* TriageRow::reviewersGroup()
{
    if (!m_people || m_people->isEmpty())
        return nullptr;
    QList<QWidget*> chips;
    for (const PageReviewer& person : *m_people) {
        QList<QWidget*> parts;
        // A team ("@" and its slug) has no picture.
        if (!person.id.startsWith(u'@'))
            parts.append(new Avatar(person.id, triageRowAvatarSize, false, person.avatar));
        parts.append(chipText(person.id));
        parts.append(chipText(mark(person.state), markColour(person.state)));
        chips.append(chip(parts, personGap));
    }
    // Whether this group is a button follows the host's canEdit, not canTriage() as for the other
    // three.
    return groupOf(reviewersWord, chipRow(chips, chipSpacing), m_canEditReviewers);
}

QWidget* TriageRow::labelsGroup()
{
    const QList<GHLabelInfo> labels = m_loads.shownLabels();
    if (labels.isEmpty())
        return nullptr;
    QList<QWidget*> chips;
    for (const GHLabelInfo& label : labels)
        chips.append(chip({new LabelDot(labelColor(label.color), triageDotSide), chipText(label.name)}, dotGap));
    return groupOf(labelsWord, chipRow(chips, labelSpacing), m_loads.canTriage());
}

QWidget* TriageRow::assigneesGroup()
{
    const QList<GHUser> people = m_loads.shownAssignees();
    if (people.isEmpty())
        return nullptr;
    QList<QWidget*> chips;
    for (const GHUser& person : people)
        chips.append(
            chip({new Avatar(person.login, triageRowAvatarSize, false, person.avatarUrl), chipText(person.login)},
                personGap));
    return groupOf(assigneesWord, chipRow(chips, chipSpacing), m_loads.canTriage());
}

QWidget* TriageRow::milestoneGroup()
{
    const std::optional<GHMilestone> milestone = m_loads.milestone();
    if (!milestone)
        return nullptr;
    // Even a single text goes through chip() and chipRow(), because chipTextsIn sees only chips.
    return groupOf(milestoneWord, chipRow({chip({chipText(milestone->title)}, 0)}, chipSpacing), m_loads.canTriage());
}

// Expects at least one entry, which rebuild checks. One entry becomes a button that opens its card
// directly, such as "+ milestone"; two or more become the "+ add" dropdown.
QWidget* TriageRow::makeAddControl(const QStringList& entries)
{
    // A kind is on offer only while it has no group, so within one box an anchor never sits on
    // both. With labels and milestone empty, this control carries "triage-labels" and
    // "triage-milestone".
    QStringList anchors;
    for (const QString& word : entries)
        anchors.append(anchorOf(word));
    QWidget* control = nullptr;
    if (entries.size() == 1) {
        const QString word = entries.first();
        auto* button = new PlainButton(0);
        button->add(chipText(QStringLiteral("+ ") + word, Palette::faint));
        connect(button, &QAbstractButton::clicked, this, [this, word] { runEdit(word); });
        attachTip(button, QStringLiteral("Add ") + word);
        control = button;
    } else {
        auto* menu = new Dropdown(QStringLiteral("triage-add"), chipText(QStringLiteral("+ add"), Palette::faint),
            [self = QPointer(this), entries] {
                QList<DropItem> items;
                for (const QString& word : entries)
                    items.append(DropItem{.title = word, .action = [self, word] {
                                              // The QPointer reads null once the row is destroyed,
                                              // so a pick that comes later does nothing.
                                              if (self)
                                                  self->runEdit(word);
                                          }});
                return items;
            });
        menu->setWidth(addMenuWidth);
        attachTip(menu, QStringLiteral("Add ") + entries.join(QStringLiteral(", ")));
        control = menu;
    }
    // This name is used for the button and the dropdown alike. It is not a kind's anchor, so
    // group() returns null for a kind that is only on offer.
    control->setObjectName(QStringLiteral("triage-add"));
    // The card an entry opens shows at the control.
    confirmAnchor(control, anchors);
    return control;
}

// The reviewers card belongs to the host, so that word only emits a signal. A word that matches
// none of the four does nothing.
void TriageRow::runEdit(const QString& word)
{
    if (word == reviewersWord)
        Q_EMIT editReviewersRequested();
    else if (word == labelsWord)
        editLabels();
    else if (word == assigneesWord)
        editAssignees();
    else if (word == milestoneWord)
        editMilestone();
}

// The card opens without waiting for the options. One shared choice goes to the loading, the
// picker and the save, so all three work on the same options and ticks.
void TriageRow::editLabels()
{
    const std::shared_ptr<TriageChoice> choice = m_loads.labelChoice();
    spawn(m_loads.loadLabelOptions(choice), &m_loads, QStringLiteral("loading the labels to offer"));
    std::shared_ptr<ConfirmRequest> card = pickerCard(
        QStringLiteral("Labels on #"), m_loads.item(), QStringLiteral("Ticked labels are on it."), labelsWord, choice);
    // `shown` is copied as the card is made, so the save is given the labels from that moment even
    // if the row has been rebuilt since. If the loads are gone by then, confirming does nothing.
    card->action = [loads = QPointer(&m_loads), choice, shown = m_loads.shownLabels()] {
        if (loads)
            spawn(loads->saveLabels(choice, shown), loads, QStringLiteral("saving the labels"));
    };
    m_overlays.setConfirm(card);
}

void TriageRow::editAssignees()
{
    const std::shared_ptr<TriageChoice> choice = m_loads.assigneeChoice();
    spawn(m_loads.loadAssigneeOptions(choice), &m_loads, QStringLiteral("loading the people to assign"));
    std::shared_ptr<ConfirmRequest> card = pickerCard(QStringLiteral("Assignees on #"), m_loads.item(),
        QStringLiteral("Ticked people are assigned."), assigneesWord, choice);
    // Unlike the labels and the milestone, this save takes the choice alone, without a copy of
    // what was shown.
    card->action = [loads = QPointer(&m_loads), choice] {
        if (loads)
            spawn(loads->saveAssignees(choice), loads, QStringLiteral("saving the assignees"));
    };
    m_overlays.setConfirm(card);
}

void TriageRow::editMilestone()
{
    const std::shared_ptr<TriageChoice> choice = m_loads.milestoneChoice();
    // The same box goes to the loading of the options and to the save, so both must be given this
    // one and not a fresh one.
    const std::shared_ptr<MilestoneBox> box = m_loads.milestoneBox();
    spawn(m_loads.loadMilestoneOptions(box, choice), &m_loads, QStringLiteral("loading the milestones to offer"));
    std::shared_ptr<ConfirmRequest> card = pickerCard(QStringLiteral("Milestone for #"), m_loads.item(),
        QStringLiteral("One milestone; untick to take it out."), milestoneWord, choice);
    card->action = [loads = QPointer(&m_loads), choice, box, shown = m_loads.milestone()] {
        if (loads)
            spawn(loads->saveMilestone(choice, box, shown), loads, QStringLiteral("saving the milestone"));
    };
    // The card is handed over last, when its action is already set.
    m_overlays.setConfirm(card);
}

// Null while the row has no box, or when the kind has no group in it.
QWidget* TriageRow::group(const QString& word) const
{
    return m_box ? m_box->findChild<QWidget*>(anchorOf(word), Qt::FindDirectChildrenOnly) : nullptr;
}

QStringList TriageRow::chipTexts(const QString& word) const
{
    const QWidget* shown = group(word);
    return shown ? chipTextsIn(shown) : QStringList();
}

// The width is the natural one even when the row is narrower, but the height is for the width it
// really has. With a natural width of 400 and a row 250 wide, the hint is 400 by the height of the
// lines wrapped at 250. Before it has a width, the natural one serves for both.
QSize TriageRow::sizeHint() const
{
    if (!m_box)
        return {0, 0};
    const int natural = m_box->sizeHint().width();
    const int at = width() > 0 ? width() : natural;
    return {natural, m_box->heightForWidth(at)};
}

void TriageRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Asks the host for another height only when the present one is wrong and this height was not
    // the last one asked for. If a narrower row needs 62 but is 24 high, it signals once; should
    // the host leave it at 24, further resizes that still need 62 stay quiet, which prevents an
    // endless exchange. A need of 100 signals again.
    const int needed = sizeHint().height();
    if (needed == height() || needed == m_laidOutHeight)
        return;
    m_laidOutHeight = needed;
    // Told after the host's layout pass that gave this width is over.
    QMetaObject::invokeMethod(this, &TriageRow::shapeChanged, Qt::QueuedConnection);
}
