#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

struct Release;

// What the pending betas bring, read from the release feed for the settings'
// release notes.
namespace BetaNotes {

// The feed's beta items that no stable item of the feed has caught up with,
// highest build first (equal builds in feed order), each as a release titled
// "Beta <n>"; empty for a feed that can't be read. Pure: runs on any thread.
QList<Release> parse(const QByteArray& feed);

// Downloads the feed and parses it off the GUI thread; empty without a feed
// address or on any failure (nobody is told which). Never throws.
QCoro::Task<QList<Release>> load(std::optional<QUrl> feed);

}
