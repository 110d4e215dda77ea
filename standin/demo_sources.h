#pragma once

#include "demo_sample.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The files of each demo repository's default branch, one invented project
// per repository in its language: a static-site builder in JavaScript, a
// metrics collector in Go, a job-queue client in Python and a notes app in
// TypeScript. The Code browser shows them and the history's patches change
// them; the demo's gh gives a clone the same files where it has them.

struct DemoFile {
    QString path;
    QByteArray content;
};

// One file a commit of the history changes: its patch and line counts.
struct DemoFileChange {
    QString path;
    QString patch;
    int additions = 0;
    int deletions = 0;
};

// One commit of a repository's invented history.
struct DemoHistoryEntry {
    QString message;
    QList<DemoFileChange> files;
};

// The README first, then the rest in the order the tree lists them.
QList<DemoFile> demoSources(const DemoRepo& repo);

// The history's commits of a repository, as many as `count`, newest first;
// the messages and patches repeat after a handful.
QList<DemoHistoryEntry> demoHistory(const DemoRepo& repo, int count);

// The ending of a source file in the language ("js", "go", "py", "ts").
QString sourceExtension(const QString& language);
