#pragma once

#include <QList>
#include <QString>

#include <optional>

// The running application's version ("0.5.1", "0.6.0-beta.2") and build.
QString appVersion();
QString appBuild();

// A version text read for comparing: a core of at least three numbers and
// an optional beta number. "-dev" is ignored; anything unreadable counts as 0
// in the core and as no beta number.
struct ParsedVersion {
    QList<qint64> core;
    std::optional<qint64> beta;
};

ParsedVersion parseVersion(const QString& text);

// Whether `a` is newer than `b`: the cores part by part (a longer core that
// starts like the shorter one is newer), then a release over its betas and
// the higher beta.
bool isNewer(const ParsedVersion& a, const ParsedVersion& b);
bool isNewer(const QString& a, const QString& b);
