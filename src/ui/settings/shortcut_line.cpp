/*
 * Lays out one shortcut as a column: the group's title, if the line opens a group, above a nested
 * SettingsRow with the marker, the key caps and the description. All is built in the constructor,
 * and the caller measures the keys of the list beforehand with keysColumnWidth.
 */
#include "ui/settings/shortcut_line.h"

#include "ui/kit/key_caps.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>

#include <algorithm>

// Keys 150 and 210 wide give 210; an empty list, or one of narrow keys, gives 184.
int ShortcutLine::keysColumnWidth(const QStringList& keys)
{
    int widest = minimumKeysColumn;
    for (const QString& key : keys)
        widest = std::max(widest, KeyCaps::measure(key).width());
    return widest;
}

// The outer row is never current and the inner one carries the cursor. Both get the tap, but the
// inner row accepts a left press, so a click on the keys' line runs it once; the outer row serves
// clicks on the title.
ShortcutLine::ShortcutLine(const Values& values, QWidget* parent)
    : SettingsRow(false, values.tap, parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (values.group) {
        auto* title = new KitLabel(*values.group,
            {.size = TypeScale::badge.size,
                .weight = QFont::Medium,
                .colour = Palette::faint,
                .tracking = 1.2,
                .upper = true});
        title->setObjectName(QStringLiteral("group"));
        title->setContentsMargins(58, values.firstGroup ? 6 : 16, 0, 4);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(title);
    }
    // The cursor's wash covers the keys' line, not the group's title.
    auto* line = new SettingsRow(values.current, values.tap);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(34, Spacing::snug, Spacing::loose, Spacing::snug);
    row->setSpacing(Spacing::loose);
    row->addWidget(SettingsRow::marker(values.current), 0, Qt::AlignVCenter);
    row->addSpacing(Spacing::loose);
    m_caps = new KeyCaps(values.key);
    // A column of 120 is raised to 184, while one of 230 stays.
    m_caps->setMinimumWidth(std::max(minimumKeysColumn, values.keysColumn));
    m_caps->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_caps, 0, Qt::AlignVCenter);
    auto* what = new KitLabel(values.what,
        {.size = TypeScale::body.size,
            .colour = values.current ? Palette::bright : Palette::soft,
            .elide = Qt::ElideRight});
    what->setObjectName(QStringLiteral("what"));
    what->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The description takes the remaining width and is elided when it is longer.
    row->addWidget(what, 1, Qt::AlignVCenter);
    line->setMinimumHeight(36);
    column->addWidget(line);
}
