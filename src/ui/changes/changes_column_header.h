#pragma once

#include "ui/kit/list_header.h"

class ChangesScreenState;
class ChangesSplit;
class KitLabel;
class PlainButton;
class TipHover;

// The title line of the Changes file column: "Changes", the number of changed
// files and the clone's folder, then the review button (shown while a review
// can be started; it names the review's state and goes between the review and
// the files) and "open ↗", which opens the clone in the editor. GUI
// thread; the split and the screen's state outlive it.
class ChangesColumnHeader final : public ListHeader {
    Q_OBJECT
public:
    ChangesColumnHeader(ChangesSplit& split, ChangesScreenState& screen, QWidget* parent = nullptr);

    PlainButton* reviewButton() const { return m_review; }
    PlainButton* openButton() const { return m_open; }

private:
    ChangesColumnHeader(ChangesSplit& split, ChangesScreenState& screen, QWidget* trailing, QWidget* parent);
    void refresh();

    ChangesSplit& m_split;
    ChangesScreenState& m_screen;
    PlainButton* m_review;
    KitLabel* m_reviewLabel;
    TipHover* m_reviewTip;
    PlainButton* m_open;
    TipHover* m_openTip;
};
