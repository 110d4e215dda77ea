#pragma once

#include <QWidget>

class ComposerField;
class ComposerFooterLine;
class ComposerState;
class KitLabel;
class QHBoxLayout;

// The side panel's composer rows: the header line that says what a send
// will be, the quote notice, the growing text box, the footer row (where
// the mission goes, "stop and send", the send button) and the footer line.
// GUI thread only.
class ComposerPanelRows : public QWidget {
    Q_OBJECT
public:
    explicit ComposerPanelRows(ComposerState& state, QWidget* parent = nullptr);

    ComposerField* field() const { return m_field; }
    QString headerText() const;
    QWidget* sendButton() const { return m_send; }
    QWidget* stopAndSendButton() const { return m_stop; }
    QWidget* planSwitch() const { return m_plan; }
    ComposerFooterLine* footerLine() const { return m_footerLine; }
    // The place part of the footer row as drawn: its texts.
    QStringList placeTexts() const;

private:
    void follow();
    void rebuildPlace();

    ComposerState& m_state;
    KitLabel* m_header;
    QWidget* m_headerDrop;
    QWidget* m_plan;
    ComposerField* m_field;
    QHBoxLayout* m_placeRow;
    QWidget* m_place = nullptr;
    QString m_placeShown;
    QStringList m_placeTexts;
    QWidget* m_stop;
    QWidget* m_send;
    ComposerFooterLine* m_footerLine;
};
