#pragma once

#include <QString>

// One repository file opened for editing: its path, its text as fetched and
// the blob sha the commit replaces.
struct EditTarget {
    QString path;
    QString text;
    QString sha;

    friend bool operator==(const EditTarget&, const EditTarget&) = default;
};
