#pragma once

#include "changes/folder_chooser.h"

class QWidget;

// The desktop's folder dialog (folders only), modal over `parent`'s window.
class FolderDialog final : public FolderChooser {
public:
    explicit FolderDialog(QWidget* parent)
        : m_parent(parent)
    {
    }

    std::optional<QString> choose(const Request& request) override;

private:
    QWidget* m_parent;
};
