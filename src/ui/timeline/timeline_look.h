#pragma once

#include "pulls/timeline/agent_placement.h"
#include "pulls/timeline/timeline_message.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QString>

class QPainter;
class QRectF;
class TimelinePaintedRuns;
struct ChatRowLook;
struct TimelineEntry;

// The conversation column's look, shared by its layout, its painters and its
// view: the numbers, colours and fonts, the one-line texts and where the
// parts of an asked line stand.

// Layout numbers of the column, in points before the text-size scale.
namespace TimelineMetric {
inline constexpr double sideMargin = 32; // room for cards and need rows pulled out of the column
inline constexpr double maxColumn = 820;
inline constexpr double topMargin = Spacing::section;
inline constexpr double titleGap = 12;
inline constexpr double headRowAbove = 18;
inline constexpr double needsAbove = 20;
inline constexpr double needRow = 32;
inline constexpr double needWiden = 10;
inline constexpr double needInset = Spacing::roomy;
inline constexpr double needGap = 9;
inline constexpr double needGlyph = 12;
inline constexpr double needTime = 8;
inline constexpr double chipHeight = 18;
inline constexpr double chipInset = Spacing::snug;
inline constexpr double chipRadius = 5;
inline constexpr double descriptionAbove = 24;
inline constexpr double headerAbove = 28;
inline constexpr double ruleToLabel = 18;
inline constexpr double headerBelow = 8;
inline constexpr double headerCountGap = 8;
inline constexpr double bodyGap = 8;
inline constexpr double cardSide = 12;
inline constexpr double cardEnd = 6;
inline constexpr double cardRadius = 8;
inline constexpr double cardSpace = 4;
inline constexpr double quietInset = Spacing::base;
inline constexpr double menuWidth = 22; // the own-text menu's frame
inline constexpr double menuHeight = 18;
inline constexpr double foldArea = 30;
inline constexpr double hoverRadius = 8;
inline constexpr double summaryGap = 6;
inline constexpr double outsideIndent = 12;
inline constexpr double outsideBar = 2;
inline constexpr double outsideGap = 6;
inline constexpr double placeIconGap = 6;
inline constexpr double placeIcon = 10;
inline constexpr double markerLeft = 12;
inline constexpr double markerWidth = 2;
inline constexpr double markerInset = Spacing::snug;
inline constexpr double errorAbove = 8;
inline constexpr double bottomRoom = 32;
inline constexpr double agentGap = 10;
inline constexpr double askedSpace = 8;
inline constexpr double answerActionsGap = 8;
inline constexpr double answerDiffGap = 12;
inline constexpr double lineDetail = 8;
inline constexpr int markdownFold = 24;
inline constexpr double jumpFraction = 0.12;
inline constexpr double nearScreens = 1; // bodies live this many screens above and below the view
}

namespace TimelineLook {

inline const QColor cardFill = Palette::white(0.04);
inline const QColor hoverFill = Palette::white(0.035);
inline const QColor outsideBarColour = Palette::border;

QColor verdictColour(VerdictTone tone);
QString verdictLine(const Verdict& verdict);
// A speech bubble with two lines of text in it, the mark of a line comment's place.
void paintTextBubble(QPainter& painter, const QRectF& box, const QColor& colour);

double lineHeight(const QFont& font);
QFont titleFont();
QFont needFont();
QFont headerLabelFont();
QFont placeFont();

// An agent's answer's chat row.
ChatRowLook answerLook(const AgentEntry& answer);
// The time and "only you can see this" at the foot of an answer's card.
QString answerFooterText(const AgentEntry& answer, const QDateTime& now);
// The AI mark's hover tip, for a row that shows one.
void addMarkTip(TimelineEntry& entry, const ChatRowLook& look);

// The asked line of a run: "· you asked claude “…” · 5m ago".
QFont askedFont();
QString askedAge(const QDateTime& at, const QDateTime& now);

struct AskedLine {
    QString label;
    QString quote; // with its curly quotes; empty without a detail
    QString age;
};
AskedLine askedLine(const AgentEntry& item, const QDateTime& now);

// Where each part of an asked line starts: 7 apart, the quote taking what
// the others leave.
struct AskedPlaces {
    double dot = 0;
    double you = 0;
    double label = 0;
    double quote = 0;
    double quoteWidth = 0;
    double age = 0;
};
AskedPlaces askedPlaces(const AskedLine& line, double width);

// The column's width and its left edge in a view `room` wide: centred, at
// most maxColumn, the side margins kept while there is room.
double columnWidth(double room);
double columnLeft(double room);

// Draws `text` from `x` on `baseline`, cut at the tail to `room`; returns its
// width. While a RunRecording stands, the line is recorded and its selected
// part painted.
double drawCut(QPainter& painter, const QFont& font, const QColor& colour, double x, double baseline,
    const QString& text, double room);

// Where the paint in progress records its lines, for its own length: one
// paint at a time, on the GUI thread. `offset` takes the viewport's
// coordinates to the content's.
class RunRecording {
public:
    RunRecording(TimelinePaintedRuns& runs, double offset);
    ~RunRecording();
    RunRecording(const RunRecording&) = delete;
    RunRecording& operator=(const RunRecording&) = delete;
};

}
