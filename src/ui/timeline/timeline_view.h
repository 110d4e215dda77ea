#pragma once

#include "pulls/own_text.h"
#include "pulls/timeline/agent_approval.h"
#include "pulls/timeline/agent_placement.h"
#include "pulls/timeline/timeline_need.h"
#include "pulls/timeline/timeline_records.h"
#include "pulls/timeline/timeline_rows.h"
#include "ui/timeline/timeline_entry.h"
#include "ui/timeline/timeline_painted_runs.h"
#include "ui/timeline/timeline_answer_diffs.h"
#include "ui/timeline/timeline_bodies.h"
#include "ui/timeline/timeline_chips.h"
#include "ui/timeline/timeline_own_texts.h"
#include "ui/kit/visible_part.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QImage>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class OwnTextEditor;
class OwnTextMenu;
class QLabel;
class ShellBlock;
class TimelineReaderRows;
class TipRegion;
class AgentWorkBlock;
class SendToAgentChip;
class MissionFace;

// The conversation tab of a pull request's or issue's page as one painted,
// scrolling widget: the head (title, author, opened, branch), what waits on
// the user, and the chat with its folding, bot runs, verdicts and line-comment
// summaries. The user's own texts carry their edit menu; the one named by the
// folds' `editingText` shows its inline editor instead of the text. It takes plain records (TimelineRecords) from its
// host, keeps the fold choices (TimelineFolds) and tells the host of each change.
//
// Every entry's top and height are kept as data; only the entries in view are
// painted, and Markdown bodies become MarkdownView children only while their
// entry is near the view (their heights are measured once per width and text,
// through the shared parse cache). A screen reader reads its painted entries
// as rows, through the part it owns (TimelineReaderRows). GUI thread only.
class TimelineView : public QAbstractScrollArea, public VisiblePart {
    Q_OBJECT
public:
    // Saves an edit of an own text: what it is, the new (trimmed) text and the
    // text it replaces; true once saved. The host ends the editing.
    using OwnSave = TimelineOwnSave;

    explicit TimelineView(QWidget* parent = nullptr);
    ~TimelineView() override;

    void setOwnSave(OwnSave save) { m_ownSave = std::move(save); }

    void setRecords(TimelineRecords records);
    void setFolds(TimelineFolds folds);
    // The conversation's agent work: each entry follows the message before it
    // in time. A command's card keeps its fold state while its entry stays.
    void setAgentEntries(QList<AgentEntry> entries);
    // The send-to-agent chips at the end of other people's comments, by
    // message id: the agent's name and whether the comment went to it.
    using AgentChip = TimelineChipState;
    void setAgentChips(QHash<QString, AgentChip> chips);
    // Makes the actions shown at the foot of an answer's card (none: none),
    // asked once per answer while its entry stays.
    using AnswerFooter = std::function<QWidget*(const AgentEntry& answer)>;
    void setAnswerFooter(AnswerFooter make);
    // A view shown 12 points under the card of the answer with this entry id,
    // as wide as the card and as tall as it asks (the mission's diff); null
    // takes the one there away. It opens and closes on a spring ("answerDiffSpring"),
    // at once with reduced motion. The timeline owns it from here.
    void setAnswerDiff(const QString& id, QWidget* view);
    QWidget* answerDiff(const QString& id) const { return m_diffs->diff(id); }
    // The time relative ages are counted from. Repaints the ages; lays the
    // rows out again only when an age's width changed.
    void setNow(const QDateTime& now);
    // A row of the host's shown under the title (the triage row),
    // as tall as its size hint; setting it again lays the column out anew
    // after the row changed. None: no row.
    void setHeadRow(QWidget* row);
    // A row of the host's shown right under the title (a stacked pull
    // request's stack), laid out like the head row; none: no row.
    void setTitleRow(QWidget* row);
    // Embedded in a scrolling page, the view is as tall as its content and
    // the page shows the part from `top`, `height` high (in the view's
    // coordinates): bodies are made near that part only, and only it is
    // painted. Without a call the view scrolls itself.
    void setVisiblePart(double top, double height) override;

    // The selected part of a painted line, as copied: a drag over one line
    // selects, and Ctrl+C or the right-click menu's "Copy" copies.
    QString selectedText() const;
    // Where the painted line showing `whole` stood at the last paint, in the
    // viewport's coordinates; for tests.
    std::optional<QRectF> paintedLineFrame(const QString& whole) const;

    const TimelineRecords& records() const { return m_records; }
    const TimelineFolds& folds() const { return m_folds; }
    const QList<TimelineMessage>& messages() const { return m_messages; }
    const QList<TimelineNeed>& needs() const { return m_needs; }
    const QList<TimelineRow>& rows() const { return m_rows; }

    // Opens the message (or leaves a bot run's head as it is) and scrolls its
    // row to 12 % below the top.
    void jumpTo(const QString& messageId);

    QString titleText() const;

    // For tests and the host: the frame in viewport coordinates of "msg-" + a
    // message id, "need-" + a need id, or "head-title"; none when not laid out.
    std::optional<QRectF> frameOf(const QString& anchor) const;
    // The card of the command entry with this id, when there is one.
    ShellBlock* shellBlock(const QString& id) const { return m_shells.value(id); }
    // The card of the run entry ("work-…") with this id, when there is one.
    AgentWorkBlock* workBlock(const QString& id) const { return m_works.value(id); }
    // The send-to-agent chip of the message with this id while its row is near the view.
    SendToAgentChip* agentChip(const QString& messageId) const { return m_chips->chip(messageId); }
    // The Markdown children alive now.
    qsizetype liveBodies() const { return m_bodies->live(); }
    // The menu of the own text with this page id while it is near the view.
    OwnTextMenu* ownMenu(const QString& id) const { return m_own->menu(id); }
    // The inline editor while an own text is edited.
    OwnTextEditor* ownEditor() const;
    double contentHeight() const { return m_contentHeight; }

    // Test hooks: a left click at a point of the viewport, and the pointer resting there.
    void clickAt(QPointF point);
    void hoverAt(QPointF point);

    QSize sizeHint() const override;

Q_SIGNALS:
    void foldsChanged(const TimelineFolds& folds);
    // A need without a message was clicked: the host scrolls to its diff.
    void diffRequested();
    // A line-comment summary or place was clicked: the diff shows that comment.
    void lineCommentFocused(const GHReviewComment& comment);
    void linkActivated(const QString& address);
    // The delete item of an own text's menu: its page id, what it is and its text.
    void ownDeleteRequested(const QString& id, const OwnText& what, const QString& text);
    // The content's height changed (an editor grew, a body opened).
    void contentHeightChanged();
    // The approval row of a run's card: allow these commands and ask again.
    void allowRequested(MissionFace* mission, const CommandApproval& approval);
    // A message's send-to-agent chip was clicked.
    void sendToAgentRequested(const QString& messageId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    friend class TimelineReaderRows;
    using Entry = TimelineEntry;
    using Body = TimelineBody;
    using Hit = TimelineHit;
    using Own = TimelineOwn;

    void rebuild();
    void relayout();
    void fitScrollBar();
    void syncBodies();
    // The part of the content on screen, top and height: the page's when
    // embedded, else the view's own.
    std::pair<double, double> shownPart() const;
    void changeFolds(const std::function<void(TimelineFolds&)>& change);
    std::optional<Hit> hitAt(QPointF point) const;
    void runHit(const Hit& hit);

    TimelineRecords m_records;
    TimelineFolds m_folds;
    QDateTime m_now;
    QList<TimelineMessage> m_messages;
    QList<TimelineNeed> m_needs;
    QList<TimelineRow> m_rows;
    QList<AgentEntry> m_agent;
    QList<Entry> m_entries;
    QList<double> m_tops;
    double m_contentHeight = 0;
    double m_laidWidth = -1; // the column width of the last layout
    std::optional<Hit> m_hovered;

    QHash<QString, ShellBlock*> m_shells; // by entry id, for as long as the entry is there
    QHash<QString, AgentWorkBlock*> m_works; // by entry id, as the shells
    AnswerFooter m_answerFooter;
    QHash<QString, QWidget*> m_answerActions; // by entry id; null: the maker gave none
    QLabel* m_title; // a label, so that the title can be selected and copied
    TipRegion* m_tip;
    TimelineBodies* m_bodies;
    TimelineChips* m_chips;
    TimelineAnswerDiffs* m_diffs;
    TimelineOwnTexts* m_own;
    TimelinePaintedRuns m_runs; // made anew by every layout
    QPointer<QWidget> m_headRow;
    QPointer<QWidget> m_titleRow;
    std::optional<std::pair<double, double>> m_outer; // top and height the page shows
    bool m_syncing = false;
    OwnSave m_ownSave;
    std::unique_ptr<TimelineReaderRows> m_reader;
};
