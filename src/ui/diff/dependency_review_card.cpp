/*
 * Shows a pull request's dependency review as a foldable card: a header with counts over a list of
 * packages and their advisories. setState stores a state and has rebuild() throw away the child
 * widgets and make them anew, as a single quiet line while loading or unavailable, or as nothing
 * when no rows changed. setOpen keeps the widgets and only folds the existing list by animating
 * its maximum height. The two share m_header, m_list and m_spring, so rebuild() resets all three
 * before it looks at the state.
 */
#include "ui/diff/dependency_review_card.h"

#include "model/showcase.h"
#include "ui/kit/fonts.h"
#include "ui/kit/icons.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/spring.h"
#include "ui/kit/type_scale.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int lineHeight = 36;
constexpr int reach = 8; // the header's highlight reaches this far past the text
constexpr double lineSize = TypeScale::detail.size;
constexpr double packageSize = TypeScale::body.size;
constexpr int advisoryIndent = 22;
// One width for each severity word and for "fixed", so the summaries beside them start at the same
// x.
constexpr int severityWidth = 66;
constexpr int manifestWidth = 200;

// Made without a parent; the layout it is added to gives it one, and with that an owner.
KitLabel* label(const QString& text, double size, const QColor& colour, Qt::TextElideMode elide = Qt::ElideNone)
{
    KitLabel::Style style;
    style.size = size;
    style.colour = colour;
    style.elide = elide;
    return new KitLabel(text, style);
}

QColor severityColour(const QString& severity)
{
    // Lower ranks are the graver ones: 0 and 1 are drawn as danger, everything from 2 up as a
    // warning.
    return DependencyReview::rank(severity) <= 1 ? Palette::danger : Palette::warn;
}

// A row of the card's texts with its own hover highlight: a rounded wash
// while hovered, stronger while pressed. The texts inside pass clicks on.
class FoldHeader : public QAbstractButton {
public:
    explicit FoldHeader(QWidget* parent = nullptr)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        keepKeyFocusRing(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Pressed wins over hovered. At rest nothing is painted at all, so the card's background
        // shows through.
        const double opacity = isDown() ? 0.06 : underMouse() ? 0.035 : 0;
        if (opacity == 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath wash;
        wash.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(wash, Palette::white(opacity));
    }
    void enterEvent(QEnterEvent* event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent* event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }
};

// One advisory under a package: its severity (or "fixed") and its summary;
// a click opens the advisory's page.
class AdvisoryLine : public QAbstractButton {
public:
    AdvisoryLine(const GHDependencyChange::Vulnerability& advisory, bool fixed)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        keepKeyFocusRing(this);
        setObjectName(advisory.advisoryGhsaId);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(advisoryIndent, 0, 0, 0);
        row->setSpacing(Spacing::base);
        KitLabel* kind = fixed ? label(QStringLiteral("fixed"), lineSize, Palette::good)
                               : label(advisory.severity, lineSize, severityColour(advisory.severity));
        kind->setFixedWidth(severityWidth);
        row->addWidget(kind, 0, Qt::AlignTop);
        KitLabel* summary = label(advisory.advisorySummary, lineSize, fixed ? Palette::faint : Palette::soft);
        summary->setWordWrap(true);
        // Wraps to two lines at most and cuts the rest. Rounded up so the second line keeps its
        // full height: a line spacing of 15.3 gives 30.6, hence 31.
        summary->setMaximumHeight(int(std::ceil(2 * QFontMetricsF(summary->font()).lineSpacing())));
        row->addWidget(summary, 1, Qt::AlignTop);
        // Read by the words it shows.
        tellAsButton(this);
        attachTip(this, QStringLiteral("Open ") + advisory.advisoryGhsaId + QStringLiteral(" on GitHub"));
        // Copied out because the advisory is only borrowed for the constructor, while the click
        // may come long after.
        const QString address = advisory.advisoryUrl;
        connect(this, &QAbstractButton::clicked, this, [address] { openExternal(address); });
    }

protected:
    // QAbstractButton leaves painting to its subclasses; here the child labels draw everything, so
    // there is nothing to add.
    void paintEvent(QPaintEvent*) override { }
};

// Builds one package: a line with mark, name, version, scope, licence and manifest, and below it a
// line for each advisory. The result has no parent until the caller adds it to a layout.
QWidget* packageRow(const DependencyRow& row)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("package:") + row.id());
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, Spacing::base, 0, Spacing::base);
    column->setSpacing(Spacing::snug);

    auto* line = new QHBoxLayout;
    line->setSpacing(Spacing::roomy);
    KitLabel* mark = row.kind == DependencyRow::Kind::added ? label(QStringLiteral("+"), packageSize, Palette::good)
        : row.kind == DependencyRow::Kind::removed          ? label(QStringLiteral("−"), packageSize, Palette::danger)
                                                            : label(QStringLiteral("↑"), packageSize, Palette::dim);
    // The three marks share a width, so the package names line up.
    mark->setFixedWidth(12);
    mark->setAlignment(Qt::AlignCenter);
    line->addWidget(mark);
    KitLabel* name = label(row.name, packageSize, Palette::bright, Qt::ElideMiddle);
    name->setObjectName(QStringLiteral("name"));
    line->addWidget(name, 0);
    KitLabel* version = label(DependencyReviewCard::versionText(row), packageSize, Palette::dim, Qt::ElideRight);
    version->setObjectName(QStringLiteral("version"));
    line->addWidget(version, 0);
    if (row.scope == QLatin1String("development"))
        line->addWidget(label(QStringLiteral("dev"), packageSize, Palette::faint));
    line->addSpacing(12 - line->spacing());
    line->addStretch(1);
    if (row.license) {
        KitLabel* licence =
            label(*row.license, packageSize, row.licenseChanged ? Palette::warn : Palette::faint, Qt::ElideRight);
        attachTip(licence,
            row.licenseChanged ? QStringLiteral("The license changes in this version") : QStringLiteral("License"),
            std::nullopt);
        line->addWidget(licence);
    }
    // Elided on the left, because the file name at the end of a path tells more than its first
    // folders. The tip gives the path in full.
    KitLabel* manifest = label(row.manifest, packageSize, Palette::faint, Qt::ElideLeft);
    manifest->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    manifest->setMaximumWidth(manifestWidth);
    attachTip(manifest, row.ecosystem + QStringLiteral(" · ") + row.manifest);
    line->addWidget(manifest);
    column->addLayout(line);

    // Sorts a copy, as the row is const. The stable sort puts the gravest first and keeps the
    // given order among equals: ranks 2, 0, 2 become 0, 2, 2 with the two 2s in their old order.
    QList<GHDependencyChange::Vulnerability> introduced = row.introduced;
    std::stable_sort(introduced.begin(), introduced.end(), [](const auto& a, const auto& b) {
        return DependencyReview::rank(a.severity) < DependencyReview::rank(b.severity);
    });
    for (const auto& advisory : std::as_const(introduced))
        column->addWidget(new AdvisoryLine(advisory, false));
    // Fixed advisories come after the introduced ones and keep the order they were given in.
    for (const auto& advisory : row.fixed)
        column->addWidget(new AdvisoryLine(advisory, true));
    return box;
}

// A quiet line in place of the card: loading, or why there is no review.
QWidget* statusLine(QWidget* lead, const QString& text)
{
    auto* box = new QWidget;
    // The same height as the header, so the top of the card does not jump when the header takes
    // the place of this line.
    box->setFixedHeight(lineHeight);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(reach, 0, reach, 0);
    row->setSpacing(Spacing::base);
    // The lead may be null, as symbol() returns null for an icon that has no resource; the text
    // then stands alone.
    if (lead)
        row->addWidget(lead);
    row->addWidget(label(text, lineSize, Palette::faint, Qt::ElideRight), 1);
    return box;
}

// The symbol of a status line, when the icon set has it.
QWidget* symbol(const QString& name, double size)
{
    if (Icons::resourceFor(name).isEmpty())
        return nullptr;
    auto* box = new QLabel;
    const double side = scaleFontSize(size);
    // Rounded up so that a fractional size still fits: a scaled side of 11.5 gets a box of 12.
    box->setFixedSize(int(std::ceil(side)), int(std::ceil(side)));
    QImage image = Icons::tinted(name, side, Palette::faint, box->devicePixelRatioF());
    box->setPixmap(QPixmap::fromImage(image));
    return box;
}

}

DependencyReviewCard::DependencyReviewCard(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    rebuild();
}

void DependencyReviewCard::setState(const DependencyReview::State& state)
{
    // An equal state keeps the present widgets, and with them the keyboard focus and any fold in
    // progress. This relies on the widgets already matching m_state, which the constructor ensures
    // by building once.
    if (state == m_state)
        return;
    m_state = state;
    rebuild();
}

// Folds or unfolds the list, animated only while the card is visible. It emits nothing itself; the
// header's click handler does that.
void DependencyReviewCard::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    // The header outlives a fold, so its tip has to be reworded in place.
    if (m_header)
        if (auto* tip = m_header->findChild<TipHover*>())
            tip->setText(open ? QStringLiteral("Hide the dependencies") : QStringLiteral("Show the dependencies"));
    // Without a list there is nothing to move, but m_open is already stored and rebuild() applies
    // it to the next list.
    if (!m_list)
        return;
    // Stops a fold still running, whose callback would otherwise keep setting the height against
    // the new one.
    delete m_spring;
    if (!isVisible()) {
        // Lifts the limit because a fold stopped halfway may have left the list with a small
        // maximum height.
        m_list->setMaximumHeight(QWIDGETSIZE_MAX);
        m_list->setVisible(open);
        return;
    }
    // Starts from the height on screen, so a click in mid-fold turns round without a jump:
    // reopened at 120 with a full height of 300, the list stands at 210 when progress is 0.5.
    const int from = m_list->isHidden() ? 0 : m_list->height();
    m_list->setVisible(true);
    // Wrapped summaries make the height depend on the width. The card's own width serves, since
    // its column has no side margins.
    const int to = !open              ? 0
        : m_list->hasHeightForWidth() ? m_list->heightForWidth(width())
                                      : m_list->sizeHint().height();
    QPointer<QWidget> list = m_list;
    m_list->setMaximumHeight(from);
    m_spring = Motion::spring(this, Springs::fold, [this, list, from, to, open](double progress) {
        if (!list)
            return;
        // Clamped at zero because a spring can overshoot: closing from 300, a progress of 1.05
        // would give −15.
        list->setMaximumHeight(std::max(0, int(std::round(from + (to - from) * progress))));
        if (progress >= 1) {
            // At the end the limit goes, so the list can grow again when a narrower card wraps
            // more text. Hiding waits until now so that closing can be seen.
            list->setMaximumHeight(QWIDGETSIZE_MAX);
            list->setVisible(open);
            m_spring = nullptr;
        }
    });
}

QString DependencyReviewCard::vulnerabilityCount(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" known vulnerabilit")
        + (count == 1 ? QStringLiteral("y") : QStringLiteral("ies"));
}

// Counts distinct advisory ids, so one advisory fixed in two packages or manifests counts once.
qsizetype DependencyReviewCard::fixedCount(const QList<DependencyRow>& rows)
{
    QSet<QString> ids;
    for (const DependencyRow& row : rows)
        for (const auto& advisory : row.fixed)
            ids.insert(advisory.advisoryGhsaId);
    return ids.size();
}

// An added or removed package has one version, left blank if unknown. An update shows both, with
// "?" for a missing one, such as "1.2 → ?".
QString DependencyReviewCard::versionText(const DependencyRow& row)
{
    switch (row.kind) {
    case DependencyRow::Kind::added:
        return row.to.value_or(QString());
    case DependencyRow::Kind::removed:
        return row.from.value_or(QString());
    case DependencyRow::Kind::updated:
        break;
    }
    return row.from.value_or(QStringLiteral("?")) + QStringLiteral(" → ") + row.to.value_or(QStringLiteral("?"));
}

void DependencyReviewCard::rebuild()
{
    // Goes before the widgets, since its callback works on the list about to be deleted.
    delete m_spring;
    m_spring = nullptr;
    while (QLayoutItem* item = m_column->takeAt(0)) {
        // takeAt only gives up the layout item; the widget would stay a child of the card and
        // remain on screen, so both are deleted.
        delete item->widget();
        delete item;
    }
    // Cleared before the early returns below, so that setOpen finds null rather than a deleted
    // widget when the new state has no header or list.
    m_header = nullptr;
    m_list = nullptr;

    if (std::holds_alternative<DependencyReview::Loading>(m_state)) {
        auto* spinner = new Spinner;
        spinner->setFont(monoFont(lineSize));
        QPalette colours = spinner->palette();
        colours.setColor(QPalette::WindowText, Palette::dim);
        spinner->setPalette(colours);
        m_column->addWidget(statusLine(spinner, QStringLiteral("checking dependency changes…")));
        return;
    }
    if (const auto* unavailable = std::get_if<DependencyReview::Unavailable>(&m_state)) {
        m_column->addWidget(statusLine(symbol(QStringLiteral("shippingbox"), 10),
            QStringLiteral("Changes dependencies · ") + unavailable->reason));
        return;
    }
    const auto* changes = std::get_if<DependencyReview::Changes>(&m_state);
    if (!changes || changes->rows.isEmpty())
        return;
    const QList<DependencyRow>& rows = changes->rows;

    auto* header = new FoldHeader;
    header->setObjectName(QStringLiteral("dependencyHeader"));
    header->setFixedHeight(lineHeight);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(reach, 0, reach, 0);
    line->setSpacing(Spacing::roomy);
    line->addWidget(label(QStringLiteral("dependencies"), lineSize, Palette::soft));
    line->addWidget(label(QString::number(rows.size()) + QStringLiteral(" changed"), lineSize, Palette::faint));
    // Taken from all rows, including those the list leaves out. The label's colour follows the
    // first entry, so the order of this result matters.
    const QList<GHDependencyChange::Vulnerability> introduced = DependencyReview::vulnerabilities(rows);
    if (!introduced.isEmpty()) {
        KitLabel* count =
            label(vulnerabilityCount(introduced.size()), lineSize, severityColour(introduced.first().severity));
        count->setObjectName(QStringLiteral("vulnerabilities"));
        line->addWidget(count);
    }
    if (const qsizetype fixed = fixedCount(rows); fixed > 0) {
        KitLabel* fixes = label(QStringLiteral("fixes ") + QString::number(fixed), lineSize, Palette::good);
        fixes->setObjectName(QStringLiteral("fixes"));
        attachTip(fixes, QStringLiteral("Known vulnerabilities in versions this pull request removes"));
        line->addWidget(fixes);
    }
    line->addStretch(1);
    tellAsButton(header);
    attachTip(header, m_open ? QStringLiteral("Hide the dependencies") : QStringLiteral("Show the dependencies"));
    connect(header, &QAbstractButton::clicked, this, [this] {
        // setOpen flips m_open first, so the signal carries the new value.
        setOpen(!m_open);
        Q_EMIT openChanged(m_open);
    });
    m_header = header;
    m_column->addWidget(header);

    // Built even when folded, so opening only has to reveal it. Its first visibility is set
    // directly, without a fold.
    m_list = packageList(rows);
    m_list->setVisible(m_open);
    m_column->addWidget(m_list);
}

// Lays out at most shownRows packages to bound the number of widgets. The header still gives the
// full total, and the last line accounts for the difference: five rows over the limit read "and 5
// more".
QWidget* DependencyReviewCard::packageList(const QList<DependencyRow>& rows)
{
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("packages"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(reach, 0, reach, 0);
    column->setSpacing(0);
    for (qsizetype i = 0; i < std::min<qsizetype>(rows.size(), shownRows); ++i)
        column->addWidget(packageRow(rows.at(i)));
    if (rows.size() > shownRows) {
        KitLabel* more =
            label(QStringLiteral("and ") + QString::number(rows.size() - shownRows) + QStringLiteral(" more"), lineSize,
                Palette::faint);
        more->setObjectName(QStringLiteral("more"));
        more->setContentsMargins(0, Spacing::base, 0, Spacing::base);
        column->addWidget(more);
    }
    return list;
}
