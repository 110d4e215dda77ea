#pragma once

#include "code/edit_target.h"

#include <QWidget>

class RepoDetail;

// Stub: The one-file editor and its commit card; closing it runs the page's finishEditing.
class FileEditor final : public QWidget {
    Q_OBJECT
public:
    explicit FileEditor(RepoDetail& page, EditTarget target, QWidget* parent = nullptr);
};
