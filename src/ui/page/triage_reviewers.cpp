/*
 * Shows a pull request's reviewers as a small widget tree that is thrown away and built again when
 * the people, the edit right or the visibility change. setReviewers decides all three, then puts
 * either the bare group or a button around it into the one column. A click on that button only
 * emits editRequested, so the host opens the card. chipTexts reads the result back out of the
 * built widgets.
 */
#include "ui/page/triage_reviewers.h"

#include "ui/kit/avatar.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/tip_hover.h"

#include <QBoxLayout>

namespace {

// TriageRow forms the same id for its reviewers group, and the card for changing reviewers is
// anchored by it.
const QString anchorId = QStringLiteral("triage-reviewers");

constexpr double captionSize = 10.5;
constexpr double chipSize = 12;
constexpr double avatarSize = 14;
constexpr int chipSpacing = 12;
constexpr int chipInner = 5;
constexpr int captionGap = 5;
constexpr int contentHeight = 18;

// The layout sits on the box, so each part added becomes the box's child and goes with it. The
// object name is what chipTexts searches for.
QWidget* chip(const PageReviewer& person)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("reviewerChip"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(chipInner);
    // A team ("@" and its slug) has no picture.
    if (!person.id.startsWith(u'@'))
        row->addWidget(new Avatar(person.id, avatarSize, false, person.avatar));
    row->addWidget(new KitLabel(person.id, {.size = chipSize, .colour = Palette::soft}));
    row->addWidget(new KitLabel(TriageReviewers::mark(person.state),
        {.size = chipSize, .colour = TriageReviewers::markColour(person.state)}));
    return box;
}

// The captioned group: "REVIEWERS" above the chips.
QWidget* fact(const QList<PageReviewer>& people)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(captionGap);
    column->addWidget(new KitLabel(QStringLiteral("reviewers"),
        {.size = captionSize, .colour = Palette::faint, .tracking = 1, .upper = true}));
    auto* chips = new QWidget;
    chips->setMinimumHeight(contentHeight);
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(chipSpacing);
    for (const PageReviewer& person : people)
        row->addWidget(chip(person), 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so the chips stay at the left, 12 apart.
    row->addStretch(1);
    column->addWidget(chips);
    return box;
}

}

TriageReviewers::TriageReviewers(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

// There is no default case, so a compiler can warn when a state is added; commented leaves the
// switch for the dot below.
QString TriageReviewers::mark(PageReviewer::State state)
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

QColor TriageReviewers::markColour(PageReviewer::State state)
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

void TriageReviewers::setReviewers(const std::optional<QList<PageReviewer>>& people, bool canEdit)
{
    const QList<PageReviewer> listed = people.value_or(QList<PageReviewer>());
    // An unset list and an empty one both become an empty `listed`, and only this flag tells them
    // apart. With canEdit true, unset hides the row while empty shows "+ reviewers", so the check
    // below compares visibility too. It asks isHidden() because isVisible() is also false while a
    // parent is hidden.
    const bool visible = people && (!listed.isEmpty() || canEdit);
    // The page reads its state again every minute; the same people keep the row.
    if (m_built && listed == m_people && canEdit == m_canEdit && visible == !isHidden())
        return;
    m_built = true;
    m_people = listed;
    m_canEdit = canEdit;
    delete m_shown;
    m_shown = nullptr;
    // m_edit is either null or the same widget as m_shown, so it must be cleared with it.
    m_edit = nullptr;
    setVisible(visible);
    if (!visible)
        return;
    if (!canEdit) {
        m_shown = fact(listed);
    } else {
        auto* button = new PlainButton(0);
        if (listed.isEmpty()) {
            button->add(new KitLabel(QStringLiteral("+ reviewers"), {.size = chipSize, .colour = Palette::faint}));
            attachTip(button, QStringLiteral("Add reviewers"));
        } else {
            button->add(fact(listed));
            attachTip(button, QStringLiteral("Change the reviewers"));
        }
        confirmAnchor(button, {anchorId});
        connect(button, &QAbstractButton::clicked, this, &TriageReviewers::editRequested);
        m_shown = button;
        m_edit = button;
    }
    m_column->addWidget(m_shown, 0, Qt::AlignLeft);
    // Lays the column out now instead of at the next layout event; updateGeometry then tells the
    // parent's layout that the size hint may differ.
    m_column->activate();
    updateGeometry();
}

QStringList TriageReviewers::chipTexts() const
{
    QStringList texts;
    if (!m_shown)
        return texts;
    // The search goes to any depth, so it finds the chips inside the button as well as in the bare
    // group. "+ reviewers" holds none and gives an empty list.
    for (const QWidget* box : m_shown->findChildren<QWidget*>(QStringLiteral("reviewerChip"))) {
        QStringList parts;
        for (const KitLabel* label : box->findChildren<KitLabel*>())
            parts.append(label->givenText());
        texts.append(parts.join(u' '));
    }
    return texts;
}
