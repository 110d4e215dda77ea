#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

class QRect;
class QWidget;
class SendToAgentChip;

// What a message's send-to-agent chip shows: the agent's name and whether
// the comment went to it.
struct TimelineChipState {
    QString agent;
    bool sent = false;
    friend bool operator==(const TimelineChipState&, const TimelineChipState&) = default;
};

// The send-to-agent chips at the end of other people's comments: a chip for
// each row near the view, taken from hidden spares as rows come near and
// given back as they leave, and the chip of the row under the pointer shown.
// GUI thread only.
class TimelineChips : public QObject {
    Q_OBJECT
public:
    explicit TimelineChips(QWidget* viewport);

    // The chips by message id; false when they are the ones there.
    bool setStates(QHash<QString, TimelineChipState> chips);
    // A new layout: the text size may have changed the chips' widths.
    void startLayout() { m_chipWidths.clear(); }
    // The width of the message's chip; none when it has none.
    std::optional<double> widthOf(const QString& messageId);

    // Gives the message's row a chip at `frame`, viewport coordinates.
    void place(const QString& messageId, const QRect& frame);
    // Takes back the chips of rows not placed since the last call.
    void spareUnplaced();
    void hoverRow(const QString& messageId);

    SendToAgentChip* chip(const QString& messageId) const { return m_chips.value(messageId); }

Q_SIGNALS:
    void sendToAgentRequested(const QString& messageId);

private:
    double chipWidth(const TimelineChipState& state);
    SendToAgentChip* takeChip(const TimelineChipState& state);
    void spareChip(SendToAgentChip* chip);

    QWidget* m_viewport;
    QHash<QString, TimelineChipState> m_chipStates; // by message id
    QHash<QString, SendToAgentChip*> m_chips; // by message id, while near the view
    QList<SendToAgentChip*> m_spareChips; // hidden, for the next rows that come near
    QHash<std::pair<QString, bool>, double> m_chipWidths; // by agent and sent, for one layout
    QSet<QString> m_wanted;
    QString m_hoveredRow; // the message under the pointer
};
