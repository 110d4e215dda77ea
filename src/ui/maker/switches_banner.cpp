/*
 * Copies the switches' text into the banner at construction and after each change signal; the
 * cross dismisses through the switches.
 */
#include "ui/maker/switches_banner.h"

#include "maker/switches.h"

SwitchesBanner::SwitchesBanner(Switches& switches, QWidget* parent)
    : NoticeBanner([&switches] { switches.dismiss(); }, parent)
{
    setObjectName(QStringLiteral("switchesBanner"));
    const auto follow = [this, &switches] { present(switches.bannerText()); };
    connect(&switches, &Switches::changed, this, follow);
    follow();
}
