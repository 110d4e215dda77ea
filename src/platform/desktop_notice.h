#pragma once

#include <QString>
#include <QVariantMap>

// One desktop notification as it is handed to the desktop. `item` names what
// it is about: a later notice of the same item takes the place of one still
// on screen; an empty item never replaces anything. `userInfo` stays in the
// application and comes back unchanged with a click. A plain value.
struct DesktopNotice {
    QString item;
    QString title;
    QString subtitle; // a line above the body; may be empty
    QString body;
    bool sound = true;
    QVariantMap userInfo;

    friend bool operator==(const DesktopNotice&, const DesktopNotice&) = default;
};
