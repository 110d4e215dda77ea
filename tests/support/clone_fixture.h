/*
 * Sets up a real git origin and clone on disk, then lets tests change the clone and check what a
 * WorkingCopy makes of it. write(), git() and commitAll() act on the clone's folder and do not
 * refresh `copy`, so a test calls refresh() after them and then reads the status through change()
 * or ids(). read() and trashed() look at the disk itself, without going through `copy`.
 */
#pragma once

#include "support/manual_clock.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/temp_repo.h"
#include "support/write_file.h"
#include "workingcopy/working_copy.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

// A bare origin and the user's clone of it ("me", identity Me
// <me@example.com>), with a WorkingCopy on the clone that has read it once.
// Time moves only through `clock`.
class CloneFixture : public ::testing::Test {
protected:
    CloneFixture()
    {
        repos.createOrigin({{QStringLiteral("README.md"), "# Site\n"}, {QStringLiteral("src/app.txt"), "one\ntwo\n"}});
        clonePath = repos.cloneOrigin(QStringLiteral("me"));
        // Done before any commit is made: git refuses to commit when it has no name and address
        // for the author.
        identify(clonePath);
        repo = Records::repo(QStringLiteral("octo/site"));
        repo.defaultBranch = QStringLiteral("main");
        copy = std::make_unique<WorkingCopy>(repo, clonePath, clock);
        refresh();
    }

    static void identify(const QString& folder)
    {
        TempRepo::git(folder, {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Me")});
        TempRepo::git(
            folder, {QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("me@example.com")});
    }

    void refresh() { finish(copy->refresh()); }
    void write(const QString& path, const QByteArray& bytes) { writeFile(clonePath + u'/' + path, bytes); }
    // A file that cannot be opened reads as empty, so an empty result does not prove that the file
    // exists.
    QByteArray read(const QString& path) const
    {
        QFile file(clonePath + u'/' + path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    GitResult git(const QStringList& arguments) const { return TempRepo::git(clonePath, arguments); }
    // Stages and commits everything in the clone with plain git.
    void commitAll(const QString& message)
    {
        git({QStringLiteral("add"), QStringLiteral("-A")});
        git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
    }

    static QStringList ids(const QList<GitChange>& changes)
    {
        QStringList out;
        for (const GitChange& change : changes)
            out.append(change.id());
        return out;
    }
    // Git lets one path be staged and then edited again, so `staged` picks the list to search. A
    // path missing from it fails the test but does not end it: the caller goes on with a default
    // GitChange.
    GitChange change(const QString& path, bool staged) const
    {
        for (const GitChange& change : staged ? copy->status().staged : copy->status().unstaged) {
            if (change.path == path)
                return change;
        }
        ADD_FAILURE() << "no " << (staged ? "staged" : "unstaged") << " change of " << path.toStdString();
        return {};
    }
    GitChange unstagedChange(const QString& path) const { return change(path, false); }
    GitChange stagedChange(const QString& path) const { return change(path, true); }

    // What the desktop Trash holds (the test's own data folder).
    static QString trashFiles()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
    }
    static QStringList trashed() { return QDir(trashFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    // `copy` comes last so that it is destroyed first, while the clock it was built on and `repos`
    // still exist.
    TempRepo repos;
    ManualClock clock;
    QString clonePath;
    GHRepo repo;
    std::unique_ptr<WorkingCopy> copy;
};
