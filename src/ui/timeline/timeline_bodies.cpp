/*
 * Tells how tall a text's view will be, and makes the view itself only when it is placed. A height
 * comes from the live view where there is one, else from a short-lived probe whose result is kept
 * with the inputs it was measured for. A placing pass calls placeBody() and placeSuggestion() for
 * what should show, then dropUnplaced() to delete the rest. Opened bodies are remembered by key,
 * so probes and remade views unfold alike.
 */
#include "ui/timeline/timeline_bodies.h"

#include "pulls/writes/suggestion.h"
#include "ui/diff/suggested_change_view.h"
#include "ui/markdown/markdown_view.h"
#include "ui/timeline/drop_unwanted.h"
#include "ui/timeline/timeline_look.h"

#include <QGraphicsOpacityEffect>

namespace Metric = TimelineMetric;

TimelineBodies::TimelineBodies(QWidget* viewport)
    : QObject(viewport)
    , m_viewport(viewport)
{
}

double TimelineBodies::bodyHeight(const QString& key, const QString& text, bool chat, double width)
{
    // The live view may already be unfolded before keepExpanded() has noted it, so it is asked
    // first; one with older text is passed over until placeBody() replaces it.
    if (MarkdownView* live = m_bodies.value(key); live && live->text() == text)
        return live->heightForWidth(int(width));
    const bool expanded = m_expanded.contains(key);
    // A new key gets a width of -1, which matches no real width, so it is measured at once.
    Measured& measured = m_measured[key];
    if (measured.width != width || measured.text != text || measured.chat != chat || measured.expanded != expanded) {
        MarkdownView probe(text, Metric::markdownFold, std::nullopt, chat);
        if (expanded)
            probe.expand();
        measured = Measured{text, chat, expanded, width, double(probe.heightForWidth(int(width)))};
    }
    return measured.height;
}

double TimelineBodies::suggestionHeight(const QString& key, const QString& body, double width)
{
    if (SuggestedChangeView* live = m_suggestions.value(key))
        return live->heightForWidth(int(width));
    // Bodies and suggestions share this table, so their keys must differ.
    Measured& measured = m_measured[key];
    if (measured.width != width || measured.text != body) {
        const SuggestedChangeView probe(Suggestion::parse(body).value_or(Suggestion{}), std::nullopt, {}, key);
        measured = Measured{body, true, false, width, double(probe.heightForWidth(int(width)))};
    }
    return measured.height;
}

void TimelineBodies::placeBody(const TimelineBody& body, const QRect& frame)
{
    m_wanted.insert(body.key);
    MarkdownView* view = m_bodies.value(body.key);
    // Changed text means a new view; m_expanded then unfolds it again.
    if (view && view->text() != body.text) {
        delete view;
        view = nullptr;
    }
    if (!view) {
        view = new MarkdownView(body.text, Metric::markdownFold, std::nullopt, body.chat, m_viewport);
        if (m_expanded.contains(body.key))
            view->expand();
        if (body.dim) {
            auto* effect = new QGraphicsOpacityEffect(view);
            effect->setOpacity(0.5);
            view->setGraphicsEffect(effect);
        }
        connect(view, &MarkdownView::linkActivated, this, &TimelineBodies::linkActivated);
        m_bodies.insert(body.key, view);
    }
    view->setGeometry(frame);
    view->show();
}

void TimelineBodies::placeSuggestion(const TimelineBody& spot, const QRect& frame)
{
    m_wantedSuggestions.insert(spot.key);
    SuggestedChangeView* view = m_suggestions.value(spot.key);
    if (!view) {
        view = new SuggestedChangeView(
            Suggestion::parse(spot.text).value_or(Suggestion{}), std::nullopt, {}, spot.key, m_viewport);
        m_suggestions.insert(spot.key, view);
    }
    view->setGeometry(frame);
    view->show();
}

void TimelineBodies::dropUnplaced()
{
    // The exchange empties the set for the next pass. Called with nothing placed before it, this
    // deletes every view.
    dropUnwanted(m_bodies, std::exchange(m_wanted, {}));
    dropUnwanted(m_suggestions, std::exchange(m_wantedSuggestions, {}));
}

// Has to run before dropUnplaced() deletes a view, or a press since the last call is lost. Keys
// are only added, so a body once opened stays open.
bool TimelineBodies::keepExpanded()
{
    bool grew = false;
    for (auto body = m_bodies.cbegin(); body != m_bodies.cend(); ++body) {
        if (body.value()->expanded() && !m_expanded.contains(body.key())) {
            m_expanded.insert(body.key());
            grew = true;
        }
    }
    return grew;
}
