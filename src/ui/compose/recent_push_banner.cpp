/*
 * Lays out a one-row offer to open a pull request for a pushed branch. The push and the count of
 * further ones are fixed for the banner's life; only the time moves, when a ticker replaces it and
 * the detail line is written again. Both buttons call Compose and change nothing in the banner
 * itself.
 */
#include "ui/compose/recent_push_banner.h"

#include "compose/compose.h"
#include "records/relative_time.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/ticker.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QPainter>

RecentPushBanner::RecentPushBanner(Compose& compose, RecentPush push, int more, const QDateTime& now, QWidget* parent)
    : QWidget(parent)
    , m_compose(compose)
    , m_push(std::move(push))
    , m_more(more)
    , m_now(now)
{
    setObjectName(QStringLiteral("recentPushBanner"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Spacing::loose, Spacing::base, Spacing::base, Spacing::base);
    row->setSpacing(Spacing::roomy);

    auto* mark = new PlainButton([] { return QSize(11, 16); },
        [](QPainter& painter, const QRectF& frame) {
            Icons::paint(painter, frame, QStringLiteral("arrow.triangle.branch"), 11, Palette::text);
        },
        [] {});
    // The symbol is built as a button only for its painting; it takes no clicks, so the pointer
    // keeps its arrow.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->setCursor(Qt::ArrowCursor);
    row->addWidget(mark);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(Spacing::hair);
    auto* branch = new KitLabel(
        m_push.branch, {.size = TypeScale::detail.size, .colour = Palette::text, .elide = Qt::ElideMiddle});
    branch->setObjectName(QStringLiteral("recentPushBranch"));
    m_detail =
        new KitLabel(detailText(), {.size = TypeScale::detail.size, .colour = Palette::faint, .elide = Qt::ElideRight});
    lines->addWidget(branch);
    lines->addWidget(m_detail);
    row->addLayout(lines);
    // Takes up the spare width, at least 6 points, and so pushes the two buttons to the trailing
    // edge.
    row->addSpacerItem(new QSpacerItem(6, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The age moves on while the banner shows.
    new Ticker(this, 30'000, [this](const QDateTime& now) {
        // Stored before the text is made, because detailText() reads the age from m_now.
        m_now = now;
        m_detail->setText(detailText());
    });

    m_open = new StyledButton(QStringLiteral("open pr"), ChipButtonStyle{});
    attachTip(m_open, QStringLiteral("Open a pull request from ") + m_push.branch);
    // The click handlers copy this pointer and the branch instead of reading them through the
    // banner, as the call may lead to the banner's removal.
    Compose* composer = &m_compose;
    connect(m_open, &QAbstractButton::clicked, this,
        [composer, branch = m_push.branch] { composer->openNewThread(NewThread::pull(branch)); });
    row->addWidget(m_open);

    // The commit goes along with the branch, so what is dismissed is this push and not the branch
    // for good.
    m_hide = new PlainButton([] { return QSize(18, 18); },
        [](QPainter& painter, const QRectF& frame) {
            Icons::paint(painter, frame, QStringLiteral("xmark"), 9, Palette::faint, QFont::DemiBold);
        },
        [composer, branch = m_push.branch, sha = m_push.sha] { composer->dismissPush(branch, sha); });
    m_hide->setAccessibleName(QStringLiteral("Hide"));
    attachTip(m_hide, QStringLiteral("Hide until its next push"));
    row->addWidget(m_hide);
    attachTip(this, QStringLiteral("No pull request yet"));
}

QString RecentPushBanner::detailText() const
{
    // With no further pushes the text ends after the age; with 2 it goes on with " · +2 more".
    QString text = QStringLiteral("pushed ") + relativeTimeLong(m_push.pushed, m_now);
    if (m_more >= 1)
        text += QStringLiteral(" · +") + QString::number(m_more) + QStringLiteral(" more");
    return text;
}

void RecentPushBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Surfaces::fill(painter, rect(), 8, Palette::white(0.03));
    Surfaces::outline(painter, rect(), 8, Palette::white(0.08));
}
