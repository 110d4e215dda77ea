#pragma once

#include "agents/clone_finder.h"
#include "platform/defaults.h"
#include "platform/app_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// A fixture base that removes every clone and worktree an earlier test of the
// program left behind, so that a test's own clone is the one found: the
// visible folders of the test home, which the clone search looks through
// (the home is one of its roots), the managed clones and mission
// worktrees of the data folder, and the remembered clone paths and former
// names. Declare it before anything of the fixture that puts a clone there.
struct NoEarlierClones {
    NoEarlierClones()
    {
        const QDir home = QDir::home();
        for (const QString& entry : home.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(home.filePath(entry)).removeRecursively();
        // A test may have left a file where one of these folders belongs.
        for (const char* folder : {"/checkouts", "/missions"}) {
            const QString path = AppFolders::applicationSupportPath() + QLatin1String(folder);
            if (QFileInfo(path).isFile())
                QFile::remove(path);
            else
                QDir(path).removeRecursively();
        }
        for (const QString& key : Defaults::shared().keys()) {
            if (key.startsWith(QLatin1String("checkout.")) || key.startsWith(QLatin1String("checkoutWas.")))
                Defaults::shared().remove(key);
        }
    }
};
