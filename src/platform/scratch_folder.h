#pragma once

#include <QString>

// The application's own folder for files that only live while it runs (a
// review's copy of a pull request, a self review's diff, patches handed to
// git): "<cache folder>/scratch/<random>", owner-only. The running instance
// holds a lock on a file in its folder for as long as it lives; a kill
// releases the lock but leaves the folder, and a later start sweeps it.
//
// Any thread.
namespace ScratchFolder {

// "<cache folder>/scratch"; nothing is created.
QString rootPath();

// This instance's folder (0700), made on first use and removed when the
// application exits; empty when it can't be made.
QString path();

// Removes the folders under `root` whose instance is gone: their lock file
// is no longer held, or, without a lock file, they are older than an hour
// (a starting instance makes its lock a moment after its folder). Never a
// folder a running instance holds.
void sweep(const QString& root);

}
