/*
 * Builds one release as a head line with its notes below when they are to be shown. The head is a
 * SettingsRow that carries the cursor state and `tap`; the notes are laid out under it in the
 * outer column, not inside it. Everything is read from Release and Values in the constructor and
 * there are no setters, so opening or closing a release takes a new row.
 */
#include "ui/settings/release_row.h"

#include "maker/app_release.h"
#include "ui/kit/key_action.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"
#include "ui/settings/release_notes_lines.h"
#include "ui/settings/settings_row.h"

#include <QBoxLayout>
#include <QDate>
#include <QLocale>
#include <QPainter>

namespace {

// The "installed" chip: green on a green wash.
class InstalledChip : public KitLabel {
public:
    InstalledChip()
        : KitLabel(QStringLiteral("installed"),
            {.size = TypeScale::badge.size, .weight = QFont::Medium, .colour = Palette::good})
    {
        setObjectName(QStringLiteral("installed"));
        // The wash fills the whole rect, margins included, so these margins are the green border
        // around the text.
        setContentsMargins(Spacing::snug, Spacing::hair, Spacing::snug, Spacing::hair);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The wash is painted first so that the text lands on top of it. This painter must end
        // before the base class paints, because a widget can have only one active painter at a
        // time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, rect(), 4, Palette::rgb(91, 214, 138, 0.12));
        painter.end();
        KitLabel::paintEvent(event);
    }
};

}

// Only real dates in exactly this form are converted: "2026-02-30" fails the parse and comes back
// unchanged. The order, month then day, is fixed; the locale supplies just the month's name.
QString ReleaseRow::dayText(const QString& date)
{
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? QLocale().toString(day, QStringLiteral("MMM d")) : date;
}

// Two notes, one highlight and four earlier notes give "7 changes"; an empty release gives "0
// changes".
QString ReleaseRow::changeCount(const Release& release)
{
    const qsizetype count = release.notes.size() + release.highlights.size() + release.earlier.size();
    return QString::number(count) + (count == 1 ? QStringLiteral(" change") : QStringLiteral(" changes"));
}

ReleaseRow::ReleaseRow(const Release& release, const Values& values, QWidget* parent)
    : QWidget(parent)
{
    // The object name keeps the full version while the label drops the beta part: "1.4.0-beta2" is
    // named "release-1.4.0-beta2" and shown as "v1.4.0". Two betas of one version thus stay
    // distinct by name.
    setObjectName(QStringLiteral("release-") + release.version);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* head = new SettingsRow(values.current, values.tap);
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(Spacing::loose, 0, Spacing::loose, 0);
    row->setSpacing(Spacing::loose);
    row->addWidget(SettingsRow::marker(values.current), 0, Qt::AlignVCenter);
    auto* version = new KitLabel(QStringLiteral("v") + release.version.section(QStringLiteral("-beta"), 0, 0),
        {.size = TypeScale::primary.size, .weight = QFont::Medium, .colour = Palette::bright});
    version->setObjectName(QStringLiteral("version"));
    version->setFixedWidth(84);
    row->addWidget(version, 0, Qt::AlignVCenter);
    auto* day = new KitLabel(dayText(release.date), {.size = TypeScale::secondary.size, .colour = Palette::faint});
    day->setFixedWidth(64);
    row->addWidget(day, 0, Qt::AlignVCenter);
    auto* title = new KitLabel(release.title,
        {.size = TypeScale::primary.size,
            .colour = values.current ? Palette::bright : Palette::soft,
            .elide = Qt::ElideRight});
    title->setObjectName(QStringLiteral("title"));
    row->addWidget(title, 0, Qt::AlignVCenter);
    if (values.installed)
        row->addWidget(new InstalledChip, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so the chip stays next to the title while the count and
    // the hint move to the end.
    row->addStretch(1);
    row->addSpacing(Spacing::loose);
    auto* count = new KitLabel(changeCount(release), {.size = TypeScale::detail.size, .colour = Palette::dim});
    count->setObjectName(QStringLiteral("count"));
    row->addWidget(count, 0, Qt::AlignVCenter);
    // For the combined beta entry m_hint stays null, so callers of hint() must check it. Elsewhere
    // the hint runs the same `tap` as the head.
    if (!values.latestBeta) {
        m_hint = new KeyAction(
            values.open ? QStringLiteral("↵ close") : QStringLiteral("↵ open"), values.current, values.tap);
        row->addWidget(m_hint, 0, Qt::AlignVCenter);
    }
    head->setMinimumHeight(38);
    column->addWidget(head);

    if (values.open || values.latestBeta) {
        auto* notes = new QHBoxLayout;
        notes->setContentsMargins(Spacing::section, Spacing::base, Spacing::section, Spacing::broad);
        notes->addStretch(1);
        // A stretch of 620 against 1 on each side gives the notes nearly all the width until they
        // reach their maximum; beyond that the side stretches share the rest and centre them. With
        // 1000 inside the margins, about 190 is left on each side.
        auto* lines = new ReleaseNotesLines(release);
        lines->setMaximumWidth(620);
        notes->addWidget(lines, 620);
        notes->addStretch(1);
        column->addLayout(notes);
    }
}
