#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Where a downloaded artifact is kept: one file directly in the user's
// Downloads folder, named after the artifact. The name comes from GitHub and
// is anyone's text, so it is made into one harmless file name first.

// The file name of artifact `name` for the `copy`-th try: name + ".zip" for
// the first, name + " " + copy + ".zip" after it. Path separators, NUL and
// control characters become "_", marks that turn the reading direction and
// leading dots go, so the name never leaves the folder, hides, spans lines or
// reads as another type. The name is shortened, by whole characters, so that
// the file name fits 255 bytes of UTF-8 with its ending. None when nothing is
// left ("", ".", ".."). Pure; any thread.
std::optional<QString> safeArtifactFileName(const QString& name, int copy = 1);

// Saves the zip at `zipPath` into `folder` (made when missing) as a new file
// of the artifact's safe name, trying " 2", " 3", … while a name is taken; an
// existing file is never replaced. Answers the new file's path. The zip is
// moved when it can be and copied otherwise; removing a left-over zip is the
// caller's. Throws DownloadFileError with a sentence that says why (a refused
// name included). Blocking file work: any thread but the GUI's.
QString saveArtifactFile(const QString& zipPath, const QString& folder, const QString& artifactName);

// saveArtifactFile into the Downloads folder, run on the thread pool;
// resumes on the awaiting thread.
QCoro::Task<QString> saveArtifactToDownloads(QString zipPath, QString artifactName);
