#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A local file step of a download failed (the private folder, writing, moving
// or reading the file). The description is a plain sentence with the system's
// reason.
class DownloadFileError : public std::exception {
public:
    explicit DownloadFileError(QString description);
    QString description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_description;
    QByteArray m_what;
};

// The client's private download folder: an owner-only (0700) folder in the
// instance's scratch folder (ScratchFolder), made on first use and removed
// with its contents when the process ends, or by the next start after a kill.
// Throws DownloadFileError when it can't be made. GUI thread.
QString downloadFolder();

// The text of a log file, at most its last `limit` bytes: a longer file is read
// from byte size − limit on (the earlier part is never read), its first partial
// line is dropped, and "(The log's first N aren't shown.)\n" is put in front,
// N being the skipped bytes as a byte count. Invalid UTF-8 becomes U+FFFD.
// Throws DownloadFileError when the file can't be opened, sought or read.
QString readLogTail(const QString& path, qint64 limit);

// "1 byte", "512 bytes", "8.4 MB": decimal units, as file sizes are shown.
QString byteCountText(qint64 bytes);
