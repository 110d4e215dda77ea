#pragma once

#include "ui/changes/changes_services.h"

#include <QWidget>

class WorkingCopy;

// The Changes screen once the user's clone is open: the file column (header,
// branch bar, the banner of a git operation under way, the change list, the
// commit box) beside the pane of the current tab. GUI thread; the copy and
// the services outlive it.
class ChangesSplitView final : public QWidget {
    Q_OBJECT
public:
    ChangesSplitView(const ChangesServices& services, WorkingCopy& copy, QWidget* parent = nullptr);

    WorkingCopy& copy() const { return m_copy; }

private:
    ChangesServices m_services;
    WorkingCopy& m_copy;
};
