#pragma once

#include "changes/changes_services.h"
#include "github/gh_repo.h"

#include <QWidget>

#include <memory>

class ChangesClone;
class FolderChooser;
class WorkingCopy;

// The Changes section for one repository: while the search for the user's
// clone runs, a line saying so; then the split view of the clone it opened,
// or the card that offers to clone the repository or to use a clone the
// person has. It searches whenever it comes on screen and whenever a clone
// was recorded elsewhere (ChangesRequests::reload); leaving it stops the
// folder watching, and the application becoming active re-reads the clone.
// GUI thread; the services outlive it.
class ChangesScreen final : public QWidget {
    Q_OBJECT
public:
    ChangesScreen(const ChangesServices& services, GHRepo repo, QWidget* parent = nullptr);
    // With its own way of asking for folders (tests answer with a path).
    ChangesScreen(const ChangesServices& services, GHRepo repo, std::unique_ptr<FolderChooser> chooser,
        QWidget* parent = nullptr);
    ~ChangesScreen() override;

    ChangesClone& clone() const { return *m_clone; }
    // The view shown now: the split view, the looking line or the card.
    QWidget* content() const { return m_content; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class Shown { looking, noClone, copy };
    void showContent();

    ChangesServices m_services;
    std::unique_ptr<FolderChooser> m_chooser;
    ChangesClone* m_clone;
    QWidget* m_content = nullptr;
    Shown m_shown = Shown::looking;
    WorkingCopy* m_shownCopy = nullptr;
};
