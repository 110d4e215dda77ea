#pragma once

#include <QByteArray>
#include <QString>

// Writes a file whole or not at all: the bytes go to a temporary file beside the
// target, which replaces the target only when every byte was written. A failed
// write leaves the old file as it was. New files are readable by the owner only.
//
// A save killed between writing its copy and renaming it leaves the copy
// behind ("<name>." and six letters). Each write first removes such copies of
// its own file: regular files of this user with exactly that name, last
// written more than a minute ago and open in no process. Nothing else in the
// folder is touched.
namespace AtomicFile {

struct Outcome {
    bool ok = false;
    QString error; // a plain sentence when !ok
};

Outcome write(const QString& path, const QByteArray& bytes);

}
