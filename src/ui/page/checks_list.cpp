/*
 * Turns a list of checks into clickable rows, rebuilt from nothing on each call to show. The old
 * content goes first, then either a lone spinner or one row per check, in the order given. The
 * names are recorded beside the rows so that shownNames matches what is on screen.
 */
#include "ui/page/checks_list.h"

#include "platform/url_opener.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spinner.h"
#include "ui/page/empty_layout.h"

#include <QBoxLayout>
#include <QPainter>
#include <QUrl>

ChecksList::ChecksList(QWidget* parent)
    : QWidget(parent)
    , m_rows(new QVBoxLayout(this))
{
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
}

QPair<QString, QColor> ChecksList::mark(PRCheck::State state)
{
    switch (state) {
    case PRCheck::State::fail: return {QStringLiteral("✕"), Palette::danger};
    case PRCheck::State::running: return {QStringLiteral("●"), Palette::dim};
    case PRCheck::State::neutral: return {QStringLiteral("◦"), Palette::dim};
    case PRCheck::State::pass: return {QStringLiteral("✓"), Palette::good};
    case PRCheck::State::skipped: return {QStringLiteral("–"), Palette::faint};
    }
    // The switch has no default, so a compiler can warn about a state added without a mark; this
    // line answers for values outside the enum.
    return {QString(), Palette::faint};
}

// Hides QWidget::show() for callers holding a ChecksList; setVisible(true) still works. A loaded
// but empty list leaves the widget blank.
void ChecksList::show(const QList<PRCheck>& checks, bool loaded)
{
    emptyLayout(m_rows);
    m_names.clear();
    if (!loaded) {
        auto* spinner = new Spinner;
        spinner->setFont(monoFont(13));
        m_rows->addWidget(spinner);
        return;
    }
    for (const PRCheck& check : checks) {
        auto* row = new PlainButton(10, 10, 30);
        row->setBackground([](QPainter& painter, const QRectF& rect, bool hover) {
            if (!hover)
                return;
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::white(0.04));
            painter.drawRoundedRect(rect, 6, 6);
        });
        const auto [symbol, colour] = mark(check.state);
        row->add(new KitLabel(symbol, {.size = 12, .colour = colour}));
        row->add(new KitLabel(check.name, {.size = 13, .colour = Palette::text}));
        // The title takes the spare width and is cut with an ellipsis when too long; without one,
        // a stretch fills the space so mark and name stay at the left.
        if (check.title)
            row->add(new KitLabel(*check.title, {.size = 12, .colour = Palette::dim, .elide = Qt::ElideRight}), 1);
        else
            row->addStretch(0);
        if (check.url) {
            // The handler owns a copy of the address, as `checks` may be gone by the time of the
            // click, and is disconnected when the row is deleted.
            connect(row, &QAbstractButton::clicked, row, [url = *check.url] { UrlOpener::open(QUrl(url)); });
        } else {
            row->setEnabled(false);
        }
        m_rows->addWidget(row);
        m_names << check.name;
    }
}

QStringList ChecksList::shownNames() const
{
    return m_names;
}
