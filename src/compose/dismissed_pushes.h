#pragma once

#include <QString>
#include <QStringList>

class Defaults;

// The pushes the user hid from the banner, kept under "dismissedPushes" as
// "owner/name#branch@sha", oldest first. Holding the commit makes a hidden
// branch come back with its next push.
QString dismissalKey(const QString& fullName, const QString& branch, const QString& sha);
// The stored keys; none when missing or not a list of texts.
QStringList dismissedPushes(const Defaults& defaults);
// Appends the key (also when stored already) and keeps the newest 200.
void storeDismissal(Defaults& defaults, const QString& key);
