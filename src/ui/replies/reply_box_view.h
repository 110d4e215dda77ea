#pragma once

#include "pulls/replies/reply_box.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class KitLabel;
class Overlays;
class QHBoxLayout;
class QPlainTextEdit;
class QVBoxLayout;
class SavedReplies;
class SavedRepliesButton;
class TipHover;

// The reply box as drawn: a rounded, grained box holding the glyph and the
// growing text field, and (while in use) the mode row, the pending count,
// the saved-replies button and the send pill; the controls move to a row
// of their own once the text is long. Ctrl+Return sends from the field;
// Escape gives the keyboard back to where it came from.
// Shows `box`, which outlives it. GUI thread only.
class ReplyBoxView : public QWidget {
    Q_OBJECT
public:
    // `editReplies` opens the settings where the saved replies are edited.
    ReplyBoxView(ReplyBox& box, SavedReplies& replies, Overlays& overlays, std::function<void()> editReplies,
        QWidget* parent = nullptr);

    QPlainTextEdit* field() const { return m_field; }
    QWidget* controls() const { return m_controls; }
    QWidget* sendButton() const { return m_send; }
    SavedRepliesButton* savedReplies() const { return m_replies; }
    // The buttons of the mode row as shown, in order (the rule excluded).
    QList<QWidget*> modeButtons() const { return m_modeButtons; }

    void send();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void rebuildModeRow();
    void placeControls();
    void fitField();

    ReplyBox& m_box;
    QPlainTextEdit* m_field = nullptr;
    KitLabel* m_glyph = nullptr;
    KitLabel* m_placeholder = nullptr;
    QWidget* m_group = nullptr;
    QWidget* m_controls = nullptr;
    QWidget* m_modeRow = nullptr;
    QHBoxLayout* m_modeLayout = nullptr;
    QList<QWidget*> m_modeButtons;
    std::optional<QList<ReplyBox::ModeButton>> m_shownRow;
    KitLabel* m_pendingCount = nullptr;
    SavedRepliesButton* m_replies = nullptr;
    QWidget* m_send = nullptr;
    TipHover* m_sendTip = nullptr;
    QHBoxLayout* m_firstRow = nullptr;
    QHBoxLayout* m_secondRow = nullptr;
    bool m_long = false;
    QPointer<QWidget> m_cameFrom;
};
