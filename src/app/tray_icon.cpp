/*
 * Keeps a tray icon in step with the inbox and one setting. After start(), inbox changes lead to
 * refresh(), which recounts and redraws only when the number differs, while changes of the setting
 * only show or hide the icon. Clicks leave as signals, so the owner decides what opens. The
 * counting and drawing functions stand apart from the class and work from their arguments.
 */
#include "app/tray_icon.h"

#include "app/mark_path.h"
#include "inbox/inbox.h"
#include "inbox/waiting_people.h"
#include "model/model_clock.h"
#include "platform/defaults.h"
#include "ui/kit/bind.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"

#include <QPainter>
#include <QSystemTrayIcon>

int waitingFromPeople(bool everywhereLoaded, const QList<InboxItem>& allWaiting, const HiddenItems& hidden,
    const Senders& senders, const QDateTime& now)
{
    if (!everywhereLoaded)
        return 0;
    QList<Conversation> waiting;
    waiting.reserve(allWaiting.size());
    for (const InboxItem& item : allWaiting)
        waiting.append(item.item);
    // The list's type selects the overload for plain conversations, which does the actual count;
    // this function only unwraps the items and holds back the number until loading is done.
    return waitingFromPeople(waiting, hidden, senders, now);
}

QImage trayImage(int count, int size, const QColor& colour)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The mark's height of 69 design units (y 15.5 to 84.5) fills 14/16 of
    // the picture, centred.
    const double scale = size * (14.0 / 16) / 69;
    // Puts design point (50, 50), the middle of the mark's height, at the picture's centre. At
    // size 32 the scale is 28 / 69, about 0.41, and the shift about −4.3.
    painter.translate(size / 2.0 - 50 * scale, size / 2.0 - 50 * scale);
    painter.scale(scale, scale);
    painter.fillPath(markPath(), colour);
    // The badge below is measured in pixels, not design units.
    painter.resetTransform();
    if (count < 1)
        return image;
    const QString text = count > 99 ? QStringLiteral("99+") : QString::number(count);
    QFont font = monoFont(10, QFont::Bold);
    // Size 16 gives 9 pixels and size 64 gives 36; the floor of 6 matters only for pictures
    // smaller than 11.
    font.setPixelSize(qMax(6, size * 9 / 16));
    painter.setFont(font);
    // Covers the lower right 60 per cent, over part of the mark: from 12.8 to 32 at size 32.
    const QRectF badge(size * 0.4, size * 0.4, size * 0.6, size * 0.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::danger);
    painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    painter.setPen(Palette::ink);
    painter.drawText(badge, Qt::AlignCenter, text);
    return image;
}

TrayIcon::TrayIcon(Inbox& inbox, ModelClock& clock, QObject* parent)
    : QObject(parent)
    , m_inbox(inbox)
    , m_clock(clock)
    , m_icon(new QSystemTrayIcon(this))
{
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT openWindowRequested();
        else if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
            Q_EMIT panelRequested(m_icon->geometry());
    });
}

void TrayIcon::start()
{
    using Change = Inbox::Change;
    bind(this, m_inbox.changes(), Change::allWaiting | Change::everywhereLoaded | Change::hidden | Change::senders,
        [this] { refresh(); });
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String("menuBarIcon"))
            followSetting();
    });
    followSetting();
}

void TrayIcon::refresh()
{
    const int count = waitingFromPeople(
        m_inbox.everywhereLoaded(), m_inbox.allWaiting(), m_inbox.hidden(), m_inbox.senders(), m_clock.now());
    // The stored count starts at −1, which no real count equals, so the first refresh draws the
    // icon even for 0.
    if (count == m_count)
        return;
    m_count = count;
    QIcon icon;
    // Drawn separately for each size, so the badge's digits are not scaled from another picture.
    for (int size : {16, 22, 32, 64})
        icon.addPixmap(QPixmap::fromImage(trayImage(count, size, Palette::text)));
    m_icon->setIcon(icon);
    m_icon->setToolTip(count > 0 ? QStringLiteral("Quillmore · %1 waiting").arg(count) : QStringLiteral("Quillmore"));
}

void TrayIcon::followSetting()
{
    // The default of true matches the quit policy, which treats a missing value as on.
    m_icon->setVisible(
        Defaults::shared().boolValue(QStringLiteral("menuBarIcon"), true) && QSystemTrayIcon::isSystemTrayAvailable());
}
