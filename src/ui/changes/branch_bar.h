#pragma once

#include <QWidget>

#include <optional>

class ChangesScreenState;
class BranchBarState;
struct ChangesServices;
class Dropdown;
class KitLabel;
class PlainButton;
class QHBoxLayout;
class StyledButton;
class TipHover;
class WorkingCopy;

// The strip across the top of the Changes screen's file column: the branch
// menu (switch, create, stash, restore), the commits ahead of and behind the
// upstream, one control for the remote (or the word of the operation that
// runs), and below, for a published branch other than the default one, its
// pull request or the offer to open one. Redrawn from the copy's signals.
// GUI thread; the copy and the services outlive it.
class BranchBar final : public QWidget {
    Q_OBJECT
public:
    BranchBar(ChangesScreenState& screen, const ChangesServices& services, QWidget* parent = nullptr);

    BranchBarState& state() const { return *m_state; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void redraw();
    void showRemote();
    void showPullLine();

    WorkingCopy& m_copy;
    BranchBarState* m_state;
    Dropdown* m_menu;
    PlainButton* m_face;
    KitLabel* m_ahead;
    TipHover* m_aheadTip;
    KitLabel* m_behind;
    TipHover* m_behindTip;
    QWidget* m_busy;
    KitLabel* m_busyWord;
    StyledButton* m_remote;
    TipHover* m_remoteTip;
    QWidget* m_pullRow;
    PlainButton* m_pullLink;
    KitLabel* m_pullNumber;
    KitLabel* m_pullTitle;
    TipHover* m_pullLinkTip;
    StyledButton* m_openPull;
    TipHover* m_openPullTip;
    std::optional<std::optional<QString>> m_loadedFor; // the branch the list was read for
};
