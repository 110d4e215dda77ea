/*
 * Turns the list of repositories needing attention into rows, rebuilt from scratch whenever that
 * list changes or the header is toggled. rebuild() first deletes the old rows, then filters and
 * counts the entries, and from those counts decides whether to hide the strip, show a summary
 * header, or list the lines. Lines for checks and alerts are wrapped in dropdown anchors that
 * build their panels from copies of the entry. The open flag is kept outside the rows, so a data
 * change leaves an expanded strip expanded.
 */
#include "ui/attention/attention_strip.h"

#include "attention/attention.h"
#include "model/overlays.h"
#include "ui/attention/attention_panel.h"
#include "ui/attention/attention_row.h"
#include "ui/kit/bind.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/tip_hover.h"

#include <QVBoxLayout>

namespace {

constexpr int bottomPad = Spacing::wide;

// The word brings its own leading space and gets a plain "s": 1 with " alert" gives "1 alert", 3
// gives "3 alerts".
QString plural(qint64 count, const QString& word)
{
    return QString::number(count) + word + (count == 1 ? QString() : QStringLiteral("s"));
}

}

AttentionStrip::AttentionStrip(const AttentionViews& views, std::optional<QString> only, QWidget* parent)
    : QWidget(parent)
    , m_views(views)
    , m_only(std::move(only))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("attentionStrip"));
    // Only as tall as its rows: the list below takes the rest.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_layout->setContentsMargins(0, 0, 0, bottomPad);
    m_layout->setSpacing(1);
    bind(this, &m_views.attention, &Attention::attentionChanged, [this] { rebuild(); });
}

void AttentionStrip::toggleOpen()
{
    m_open = !m_open;
    rebuild();
}

void AttentionStrip::rebuild()
{
    // Rows are deleted on the spot, not later, so this must not run directly from a signal of one
    // of them.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These pointed at the rows just deleted and must be reset before any early return below.
    m_header = nullptr;
    m_lines.clear();

    QList<RepoAttention> shown;
    for (const RepoAttention& entry : m_views.attention.attention()) {
        if (!m_only || entry.repo == *m_only)
            shown << entry;
    }
    int checkLines = 0;
    int alertLines = 0;
    int unreadLines = 0;
    qint64 alertSum = 0;
    // One repository can add up to three lines. With 4 failing checks and 3 alerts it adds two,
    // and the header reads "1 failing" and "3 alerts": the first counts repositories, the second
    // sums alerts.
    for (const RepoAttention& entry : shown) {
        checkLines += entry.failing.isEmpty() ? 0 : 1;
        alertLines += entry.alertTotal >= 1 ? 1 : 0;
        unreadLines += entry.unreadable ? 1 : 0;
        alertSum += entry.alertTotal;
    }
    const int lineCount = checkLines + alertLines + unreadLines;
    // With no entries the strip hides and stays empty, so it takes no space in the layout around
    // it.
    setVisible(!shown.isEmpty());
    if (shown.isEmpty())
        return;

    // A single line needs no summary and is shown directly; the header appears from two lines on.
    if (lineCount >= 2) {
        AttentionRow::Content content{QStringLiteral("!"), QStringLiteral("needs attention"), {}};
        if (checkLines >= 1)
            content.parts << AttentionRow::Part{
                QString::number(checkLines) + QStringLiteral(" failing"), Palette::danger};
        if (alertSum >= 1)
            content.parts << AttentionRow::Part{plural(alertSum, QStringLiteral(" alert")), Palette::danger};
        if (unreadLines >= 1)
            content.parts << AttentionRow::Part{QString::number(unreadLines) + QStringLiteral(" unread"), Palette::dim};
        m_header = new AttentionRow(content, this);
        m_header->setObjectName(QStringLiteral("attentionHeader"));
        m_header->setDown(m_open);
        tellAsButton(m_header);
        attachTip(m_header, QStringLiteral("Failing default branches and security alerts in your repositories"),
            std::nullopt);
        // Queued: the toggle rebuilds the rows, the clicked header among them.
        connect(m_header, &AttentionRow::clicked, this, &AttentionStrip::toggleOpen, Qt::QueuedConnection);
        m_layout->addWidget(m_header);
    }
    // The flag counts only when there is a header to toggle. A lone line is listed even while
    // m_open is false.
    if (lineCount >= 2 && !m_open)
        return;

    // The panels hold their own copy: one left open may outlive the strip.
    const AttentionViews views = m_views;
    // Within a repository the order is fixed: unreadable, failing checks, alerts.
    for (const RepoAttention& entry : shown) {
        const QString name = stripName(entry.shortName());
        // This row goes straight into the layout with no dropdown and no click handler, as there
        // is no panel to open; the full reason is in its tip.
        if (entry.unreadable) {
            auto* row = new AttentionRow({QStringLiteral("!"), QStringLiteral("couldn't be read"),
                                             {{name, Palette::dim}, {*entry.unreadable, Palette::danger, true}}},
                this);
            attachTip(row, entry.repo + QStringLiteral(" couldn't be read: ") + *entry.unreadable, std::nullopt, false);
            m_layout->addWidget(row);
            m_lines << row;
        }
        if (!entry.failing.isEmpty()) {
            auto* row = new AttentionRow({QStringLiteral("✕"), entry.branch + QStringLiteral(" is failing"),
                {{name, Palette::dim},
                    {QString::number(entry.failing.size()) + QStringLiteral(" failing"), Palette::danger, true}}});
            // The "ci:" prefix keeps this key distinct from the "sec:" one below, since one
            // repository can have both. The lambda copies `entry` because `shown` ends with this
            // function.
            auto* anchor = new PanelDropdown(
                QStringLiteral("ci:") + entry.repo, row, [entry, views] { return checksPanel(entry, views); }, this);
            anchor->setAlign(DropAlign::leading);
            anchor->setAccessibleName(row->accessibleName());
            attachTip(anchor,
                QStringLiteral("Checks are failing on ") + entry.branch + QStringLiteral(" in ") + entry.repo,
                std::nullopt);
            m_layout->addWidget(anchor);
            // m_lines holds the row, while the layout holds the anchor around it.
            m_lines << row;
        }
        if (entry.alertTotal >= 1) {
            // Only the summary may be cut; the repository's name in front of it stays whole when
            // the strip is narrow.
            auto* row =
                new AttentionRow({QStringLiteral("!"), plural(entry.alertTotal, QStringLiteral(" security alert")),
                    {{name, Palette::dim}, {entry.alertSummary(), Palette::danger, true}}});
            auto* anchor = new PanelDropdown(
                QStringLiteral("sec:") + entry.repo, row, [entry, views] { return alertsPanel(entry, views); }, this);
            anchor->setAlign(DropAlign::leading);
            anchor->setAccessibleName(row->accessibleName());
            attachTip(anchor, QStringLiteral("Dependabot alerts in ") + entry.repo);
            m_layout->addWidget(anchor);
            m_lines << row;
        }
    }
}
