#pragma once

#include <QByteArray>
#include <QString>

// One repository file opened for editing: its path, its text as the editor
// shows it (editableText of the bytes), the blob sha the commit replaces and
// the file's bytes as fetched, whose line breaks and mark the commit keeps.
struct EditTarget {
    QString path;
    QString text;
    QString sha;
    QByteArray bytes;

    friend bool operator==(const EditTarget&, const EditTarget&) = default;
};
