/*
 * Builds the controls with which the composer changes its ComposerState: three dropdowns, each
 * opened from a face made by chevronFace(), and one check button. No control keeps a copy of a
 * choice. Sizes, painting and menu callbacks ask the state when they run, and
 * ComposerState::changed tells each control to refresh. The callbacks hold the state by reference,
 * so it must outlive the widgets built here.
 */
#include "ui/missions/composer_pickers.h"

#include "agents/model_names.h"
#include "missioncomposer/composer_state.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/icons.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace ComposerPickers {

namespace {

// The chevron's size in points; both the size hint and the painting of chevronFace() reckon with
// it.
constexpr double chevron = 7;

struct Face {
    QString text;
    QColor colour;
};

// A face of a text and a chevron `gap` points apart, redrawn on every change.
PlainButton* chevronFace(ComposerState& state, std::function<Face()> face, double gap, Qt::TextElideMode elide)
{
    // Size and paint each get their own copy of `face` and call it anew, so both show the state as
    // it is at that moment.
    auto* button = new PlainButton(
        [face, gap] {
            const QFontMetricsF metrics(TypeScale::body.font());
            // Rounded up so that a fraction of a point never costs the text its last letters: 41.3
            // of text with a gap of 6 needs 56.3, becomes 57, and leaves 42 for the text.
            return QSize(int(std::ceil(metrics.horizontalAdvance(face().text) + gap + chevron + 2)), 28);
        },
        [face, gap, elide](QPainter& painter, const QRectF& frame) {
            const Face f = face();
            const QFont font = TypeScale::body.font();
            painter.setFont(font);
            painter.setPen(f.colour);
            // Takes off at the right exactly what the size hint added for the chevron, 15 points
            // with a gap of 6. Change the two together, or the text is cut or drifts from its
            // chevron.
            const QRectF text = frame.adjusted(0, 0, -(gap + chevron + 2), 0);
            painter.drawText(
                text, Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF(font).elidedText(f.text, elide, text.width()));
            Icons::paint(painter, QRectF(frame.right() - chevron - 2, frame.top(), chevron + 2, frame.height()),
                QStringLiteral("chevron.down"), chevron, Palette::faint, QFont::Bold);
        },
        [] {});
    // Its anchor is read by the words it paints.
    button->setAccessibleName(face().text);
    // The button is the context of the connection, so Qt ends it with the button. updateGeometry()
    // is needed besides update(): a longer name changes the size hint, and the layout would
    // otherwise keep the old width.
    QObject::connect(&state, &ComposerState::changed, button, [button, face] {
        button->setAccessibleName(face().text);
        button->updateGeometry();
        button->update();
    });
    return button;
}

}

QWidget* repository(ComposerState& state)
{
    auto* face = chevronFace(
        state,
        [&state] {
            return Face{state.repoPickerName(), Palette::text};
        },
        6, Qt::ElideNone);
    auto* dropdown = new Dropdown(QStringLiteral("mission-repo"), face, [&state] { return state.repoMenu(); });
    dropdown->setWidth(300);
    dropdown->setFilter(QStringLiteral("find a repository…"));
    attachTip(dropdown, QStringLiteral("Which repository the mission works in"));
    return dropdown;
}

QWidget* agent(ComposerState& state)
{
    auto* face = chevronFace(
        state,
        [&state] {
            const std::optional<Agent> a = state.agent();
            return a ? Face{a->id, Palette::soft} : Face{QStringLiteral("none"), Palette::danger};
        },
        4, Qt::ElideNone);
    auto* dropdown = new Dropdown(QStringLiteral("agent"), face, [&state] { return state.agentMenu(); });
    dropdown->setUp(true);
    dropdown->setAlign(DropAlign::center);
    attachTip(dropdown, QStringLiteral("Which CLI agent runs the mission"));
    return dropdown;
}

QWidget* model(ComposerState& state)
{
    auto* face = chevronFace(
        state,
        [&state] {
            // `shown` is optional and is tested before it is read; with no model to show, the face
            // says "default" in a fainter colour.
            const ComposerState::ModelFace m = state.modelFace();
            return m.shown ? Face{modelDisplayName(*m.shown), Palette::soft}
                           : Face{QStringLiteral("default"), Palette::faint};
        },
        4, Qt::ElideMiddle);
    // The shown model goes into one of two arguments, never both: the second when the mission's
    // arguments set it, the third otherwise. The state is read when the menu is asked for, not
    // when the picker is built.
    auto* dropdown = new Dropdown(QStringLiteral("agent-model"), face, [&state] {
        const ComposerState::ModelFace m = state.modelFace();
        return state.modelMenu(
            state.agent(), m.fromArguments ? m.shown : std::nullopt, m.fromArguments ? std::nullopt : m.shown);
    });
    dropdown->setUp(true);
    dropdown->setAlign(DropAlign::center);
    dropdown->setWidth(300);
    TipHover* tip = attachTip(dropdown, state.modelFace().tip);
    // Goes null once the dropdown is destroyed, and follow tests it before it uses either the
    // dropdown or the tip.
    const QPointer<Dropdown> guard(dropdown);
    const auto follow = [guard, tip, &state] {
        if (!guard)
            return;
        const ComposerState::ModelFace m = state.modelFace();
        tip->setText(m.tip);
        // What the person types is the model, unless the arguments chose one.
        guard->setFilter(m.fromArguments ? std::nullopt : std::optional<QString>(QStringLiteral("type any model…")));
        guard->setCustom(m.fromArguments ? std::function<void(const QString&)>()
                                         : [&state](const QString& typed) { state.pickModel(typed); });
    };
    // Run once by hand, because the filter and the handler for typed models are set nowhere else
    // and would be missing until the first change.
    follow();
    QObject::connect(&state, &ComposerState::changed, dropdown, follow);
    return dropdown;
}

QWidget* planFirst(ComposerState& state)
{
    const QString words = QStringLiteral("plan first");
    auto* button = new PlainButton(
        [words] {
            // 12 for the box and 6 between box and words; the painter's offset of 18 is their sum
            // and must change with them.
            return QSize(int(std::ceil(12 + 6 + QFontMetricsF(TypeScale::detail.font()).horizontalAdvance(words))), 20);
        },
        [&state, words](QPainter& painter, const QRectF& frame) {
            const QColor colour = state.planOn() ? Palette::text : Palette::faint;
            Icons::paint(painter, QRectF(frame.left(), frame.top(), 12, frame.height()),
                state.planOn() ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), 10, colour);
            painter.setFont(TypeScale::detail.font());
            painter.setPen(colour);
            painter.drawText(frame.adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, words);
        },
        [&state] { state.togglePlanFirst(); });
    button->setText(words);
    button->setCheckable(true);
    TipHover* tip = attachTip(button, QString());
    // The checked state is taken from planOn() on every change, as the painted box is, so what
    // assistive tools read agrees with what is drawn.
    const auto follow = [button, tip, &state] {
        button->setChecked(state.planOn());
        tip->setText(state.planOn() ? QStringLiteral("The agent plans first, and you say when to go ahead")
                                    : QStringLiteral("Ask for a plan before anything changes"));
        button->update();
    };
    follow();
    QObject::connect(&state, &ComposerState::changed, button, follow);
    return button;
}

}
