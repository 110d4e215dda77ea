/*
 * Lists a repository's releases as cards and outlines the picked one. Two kinds of change are
 * handled apart: new releases or the loaded flag rebuild the cards, while a new pick only
 * recolours the overlays already there. m_ids and m_outlines describe the cards now in m_body, so
 * rebuild() clears and refills all three together. The "new release" link passes the feature gate
 * before the repository is handed to the new release service.
 */
#include "ui/code/releases_tab.h"

#include "admin/new_release.h"
#include "code/release_labels.h"
#include "code/repo_detail.h"
#include "records/relative_time.h"
#include "model/feature_gate.h"
#include "model/model_clock.h"
#include "opening/opener.h"
#include "model/showcase.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/ghost_empty.h"
#include "ui/kit/hover_icon.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/outline_overlay.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_box.h"
#include "ui/kit/screen_headers.h"
#include "ui/kit/spacing.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/markdown/markdown_view.h"

#include <QBoxLayout>

namespace {

constexpr double releasesTabRowSize = TypeScale::body.size;
// The space between two cards, and the fold limit given to the view of a release's notes.
constexpr int cardGap = 14, foldAfter = 8;

// Each card has its overlay from the start, and transparent means not picked, so changing the pick
// moves no widget and needs no layout.
QColor outlineColour(bool picked) { return picked ? Palette::selectedOutline : QColor(Qt::transparent); }

} // namespace

ReleasesTab::ReleasesTab(RepoDetail& page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("releasesTab"));
    auto* column = bareColumn(this, 0);
    QWidget* trailing = nullptr;
    // Without push rights m_newRelease stays null and the header gets no trailing widget.
    if (page.canPush()) {
        m_newRelease = headerLink(QStringLiteral("new release"), QStringLiteral("+"), [this] { openNewRelease(); });
        trailing = m_newRelease;
        trailing->setObjectName(QStringLiteral("newRelease"));
    }
    m_header = new TabHeader(QStringLiteral("Releases"), std::nullopt, trailing, this);
    column->addWidget(m_header);
    // The cards get a layout of their own, so rebuild() can empty it without touching the header
    // above or the stretch below.
    m_body = new QVBoxLayout;
    m_body->setSpacing(cardGap);
    column->addLayout(m_body);
    column->addStretch(1);

    using Change = RepoDetail::Change;
    bind(this, page.changes(), Change::releases | Change::loaded, [this] { rebuild(); });
    // Kept apart from the rebuild above: picking a release changes colours alone, and the cards
    // stay as they are.
    watch(this, page.changes(), Change::pickedRelease, [this] { outline(); });
}

QList<qint64> ReleasesTab::cardIds() const { return m_ids; }

// A pick counts only when it has a card: with release 7 picked but absent from m_outlines, the
// result is empty.
std::optional<qint64> ReleasesTab::outlinedId() const
{
    const std::optional<qint64> picked = m_page.pickedRelease();
    return picked && m_outlines.contains(*picked) ? picked : std::nullopt;
}

void ReleasesTab::rebuild()
{
    const QList<GHRelease>& releases = m_page.releases();
    m_header->setDetail(releasesDetail(releases.size(), m_page.loaded()));
    // A layout item does not own its widget, so both are deleted. Taking from index 0 until null
    // empties the layout whatever its length.
    while (QLayoutItem* item = m_body->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_ids.clear();
    // The stored overlays belong to the cards just deleted, so their pointers must not be kept.
    m_outlines.clear();
    // An empty list means "none" only after loading. Before that the loop below has nothing to do
    // and the body stays blank.
    if (releases.isEmpty() && m_page.loaded()) {
        const QString message = m_page.canPush()
            ? QStringLiteral("Publish one with new release, or tag a version on GitHub.")
            : QStringLiteral("Tagged versions show up here.");
        m_body->addWidget(new GhostEmpty(QStringLiteral("No releases yet."), message, 3, this));
        return;
    }
    const std::optional<qint64> latestId = latestReleaseId(releases);
    for (const GHRelease& release : releases) {
        m_body->addWidget(card(release, latestId));
        m_ids.append(release.id);
    }
    // New cards start with a transparent outline, so the present pick has to be applied after each
    // rebuild.
    outline();
}

// With no release picked, the empty optional equals none of the ids, and all outlines turn
// transparent.
void ReleasesTab::outline()
{
    for (auto it = m_outlines.cbegin(); it != m_outlines.cend(); ++it)
        it.value()->setColour(outlineColour(m_page.pickedRelease() == it.key()));
}

void ReleasesTab::openNewRelease()
{
    // A click gives the button no focus of its own; taking it first makes it
    // the control the panel hands the keys back to when it closes.
    if (m_newRelease)
        m_newRelease->setFocus(Qt::OtherFocusReason);
    // While the feature is switched off, the gate may offer GitHub's own page instead.
    if (m_page.services().featureGate.allows(Feature::release, newReleaseAddress(m_page.repo())))
        m_page.services().newRelease.setRepo(m_page.repo());
}

// Puts the summary row at the head of a box and the notes inside it, then registers the box's
// overlay under the release id, where outline() finds it.
QWidget* ReleasesTab::card(const GHRelease& release, std::optional<qint64> latestId)
{
    auto* box = new RowBox(row(release, latestId), this);
    box->setObjectName(QStringLiteral("release-") + QString::number(release.id));
    box->content()->addWidget(notes(release));
    m_outlines.insert(release.id, new OutlineOverlay(box, 10, outlineColour(false)));
    return box;
}

QWidget* ReleasesTab::row(const GHRelease& release, std::optional<qint64> latestId)
{
    auto* line = new QWidget;
    auto* items = bareRow(line, 10);
    items->addWidget(
        new KitLabel(release.tagName, {releasesTabRowSize, QFont::Medium, Palette::text}, line), 0, Qt::AlignVCenter);
    if (const std::optional<QString> badge = releaseBadge(release, latestId)) {
        const QColor colour = *badge == QStringLiteral("latest") ? Palette::accent : Palette::dim;
        auto* label = new KitLabel(*badge, {TypeScale::caption.size, QFont::Medium, colour}, line);
        label->setObjectName(QStringLiteral("releaseBadge"));
        items->addWidget(label, 0, Qt::AlignVCenter);
    }
    // The title takes the free width and is cut at its end when too long. Without a title a
    // stretch does the same job, keeping the age and link at the right edge.
    if (const std::optional<QString> title = releaseTitle(release)) {
        auto* label = new KitLabel(
            *title, {releasesTabRowSize, QFont::Normal, Palette::text, true, 0, false, Qt::ElideRight}, line);
        label->setObjectName(QStringLiteral("releaseTitle"));
        items->addWidget(label, 1, Qt::AlignVCenter);
    } else {
        items->addStretch(1);
    }
    items->addSpacing(Spacing::base);
    // The age is worked out once, as the card is built, and its label shows that text until the
    // next rebuild.
    const QString age = relativeTimeLong(releaseTime(release), m_page.services().clock.now());
    items->addWidget(
        new KitLabel(age, {TypeScale::detail.size, QFont::Normal, Palette::faint}, line), 0, Qt::AlignVCenter);
    auto* open = new HoverIcon(QStringLiteral("arrow.up.right"), false, false, line);
    attachTip(open, QStringLiteral("Open on GitHub"), std::nullopt, true);
    // The address is copied into the handler, since the release reference is not held past this
    // call.
    connect(open, &QAbstractButton::clicked, open, [address = release.htmlUrl] { openExternal(address); });
    items->addWidget(open, 0, Qt::AlignVCenter);
    return line;
}

QWidget* ReleasesTab::notes(const GHRelease& release)
{
    auto* frame = new QWidget;
    auto* padding = new QVBoxLayout(frame);
    // A missing body and an empty one are treated alike: both lead to the "No notes." line below.
    if (release.body && !release.body->isEmpty()) {
        padding->setContentsMargins(Spacing::generous, Spacing::ample, Spacing::generous, Spacing::ample);
        auto* view = new MarkdownView(*release.body, foldAfter, m_page.readmePictures(), false, frame);
        Opener& opener = m_page.services().opener;
        connect(
            view, &MarkdownView::linkActivated, view, [&opener](const QString& address) { opener.openLink(address); });
        padding->addWidget(view);
        return frame;
    }
    padding->setContentsMargins(Spacing::ample, 0, Spacing::ample, 0);
    // A fixed height with the label centred in it, in place of vertical margins, gives cards
    // without notes the same low body.
    frame->setFixedHeight(36);
    auto* none = new KitLabel(QStringLiteral("No notes."), {releasesTabRowSize, QFont::Normal, Palette::faint}, frame);
    none->setObjectName(QStringLiteral("noNotes"));
    padding->addWidget(none, 0, Qt::AlignVCenter);
    return frame;
}
