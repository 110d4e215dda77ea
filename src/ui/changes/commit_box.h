#pragma once

#include <QStringList>
#include <QWidget>

class ChangesScreenState;
class CommitDraftState;
struct ChangesServices;
class KitLabel;
class PlainButton;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class SendPill;
class TipHover;
class WorkingCopy;

// The commit panel under the Changes screen's file list: a header saying
// what goes where with the amend switch, then a box with the summary, the
// details, the co-author menu and chips, and the commit button (Ctrl+Return
// anywhere in the box). Both fields are text fields, so the screen's
// single-letter keys stay off while they have the keyboard. Picks up the
// agent's commit message whenever one is posted. GUI thread; the screen's state and
// the services outlive it.
class CommitBox final : public QWidget {
    Q_OBJECT
public:
    CommitBox(ChangesScreenState& screen, const ChangesServices& services, QWidget* parent = nullptr);
    ~CommitBox() override;

    CommitDraftState& state() const { return *m_state; }
    // Puts the caret into the summary (the "c" key).
    void focusSummary();

Q_SIGNALS:
    void summaryFocusChanged(bool focused);

protected:
    void paintEvent(QPaintEvent* event) override;
    // A draft left waiting while amending is taken when the box shows again.
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    void showChips();
    void commit();
    void followFocus();

    CommitDraftState* m_state;
    KitLabel* m_commitWord;
    KitLabel* m_target;
    PlainButton* m_amend;
    TipHover* m_amendTip;
    QWidget* m_box;
    QLineEdit* m_summary;
    KitLabel* m_counter;
    QPlainTextEdit* m_details;
    QHBoxLayout* m_chips;
    QStringList m_chipsShown;
    SendPill* m_send;
    TipHover* m_sendTip;
    bool m_summaryFocused = false;
};
