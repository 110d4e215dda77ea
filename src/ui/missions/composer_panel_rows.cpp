/*
 * Builds the side panel's composer from top to bottom: a header, a quote notice, the text box, a
 * row with the place chips and send buttons, and the footer line. The fixed parts are made once in
 * the constructor, and follow() updates them on each change of the composer state. The place part
 * differs in kind as well as in text, so rebuildPlace() replaces its widget when what it shows has
 * changed. Buttons act on the state directly; the lambdas hold it by reference, so it must outlive
 * these rows.
 */
#include "ui/missions/composer_panel_rows.h"

#include "agents/mission_face.h"
#include "missioncomposer/composer_state.h"
#include "missioncomposer/mission_composer.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/hairline.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/missions/composer_field.h"
#include "ui/missions/composer_footer_line.h"
#include "ui/missions/composer_pickers.h"
#include "ui/missions/key_cap.h"
#include "ui/missions/quote_notice.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QShortcut>

#include <cmath>

namespace {

// The symbol is drawn at size 8 in a 16 by 16 button, which leaves a larger area to hit than the
// mark itself.
PlainButton* xmark(const QString& tip, std::function<void()> action)
{
    auto* button = new PlainButton([] { return QSize(16, 16); },
        [](QPainter& painter, const QRectF& frame) {
            Icons::paint(painter, frame, QStringLiteral("xmark"), 8, Palette::faint, QFont::Bold);
        },
        std::move(action));
    attachTip(button, tip, std::nullopt, true);
    return button;
}

// A chip 28 high on a rounded wash: a symbol, a text and an xmark button.
QWidget* chip(const QString& symbol, const QString& text, Qt::TextElideMode elide, const QString& xTip,
    std::function<void()> drop, const QString& tip)
{
    auto* box = new QWidget;
    box->setFixedHeight(28);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(Spacing::loose, 0, Spacing::loose, 0);
    row->setSpacing(Spacing::base);
    auto* icon = new PlainButton([] { return QSize(12, 28); },
        [symbol](QPainter& painter, const QRectF& frame) { Icons::paint(painter, frame, symbol, 10, Palette::text); },
        [] {});
    // A picture beside the chip's text, not a control.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    auto* label = new KitLabel(text, {.size = TypeScale::body.size, .colour = Palette::text, .elide = elide});
    // The label takes the width left between symbol and xmark and is cut there, so the xmark stays
    // in view however long the text is.
    row->addWidget(label, 1);
    row->addWidget(xmark(xTip, std::move(drop)));
    attachTip(box, tip);
    return box;
}

// A grey text on a faint rounded wash, at its own size.
QWidget* repoChip(const QString& text)
{
    // Both lambdas keep their own copy of the text, because they run whenever the button is
    // measured or painted, long after this function has returned.
    auto* face = new PlainButton([text] { return paddedTextSize(text, TypeScale::body.font(), 12, 28); },
        [text](QPainter& painter, const QRectF& frame) {
            Surfaces::fill(painter, frame, 6, Palette::white(0.035));
            painter.setFont(TypeScale::body.font());
            painter.setPen(Palette::dim);
            painter.drawText(frame, Qt::AlignCenter, text);
        },
        [] {});
    // Painted text, not a control: the chips' row carries it for a reader.
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    return face;
}

// Paints the chips' wash behind their row.
class ChipBack : public QWidget {
public:
    // The content fills the widget without margins, so the wash painted behind it has exactly the
    // chip's size. Adding it to the layout also makes this widget its parent, and it is destroyed
    // along with it.
    explicit ChipBack(QWidget* content)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, rect(), 6, Palette::white(0.07));
    }
};

// The two repository chips, or the branch chip alone where both don't fit.
class RepoChips : public QWidget {
public:
    // value() gives an empty text where the list is too short, so fewer than two entries don't
    // read past its end.
    explicit RepoChips(const QStringList& texts)
        : m_name(repoChip(texts.value(0)))
        , m_branch(repoChip(texts.value(1)))
    {
        // Lets the row become narrower than its two chips together; otherwise their size would
        // hold the panel open and resizeEvent() would have nothing to decide.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(28);
        // Carries both texts, so a reader still gets the repository's name while its chip is
        // hidden.
        setAccessibleName(texts.join(QStringLiteral(", ")));
        auto* row = bareRow(this, 8);
        row->addWidget(m_name);
        row->addWidget(m_branch);
        row->addStretch(1);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Chips 90 and 70 wide need 90 + 8 + 70 = 168: at 168 both show, at 167 only the branch
        // does. The size hints can be asked of a hidden chip too, so the sum doesn't depend on
        // what shows now.
        m_name->setVisible(m_name->sizeHint().width() + 8 + m_branch->sizeHint().width() <= width());
    }

private:
    QWidget* m_name;
    QWidget* m_branch;
};

}

ComposerPanelRows::ComposerPanelRows(ComposerState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    auto* column = bareColumn(this, 0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(22, Spacing::roomy, 22, Spacing::base);
    header->setSpacing(Spacing::snug);
    m_header =
        new KitLabel(QString(), {.size = TypeScale::body.size, .colour = Palette::faint, .elide = Qt::ElideRight});
    header->addWidget(m_header);
    m_headerDrop = xmark(QStringLiteral("Start a new mission instead"), [&state] { state.dropContinue(); });
    header->addWidget(m_headerDrop);
    header->addStretch(1);
    header->addSpacing(Spacing::base);
    m_plan = ComposerPickers::planFirst(state);
    header->addWidget(m_plan);
    header->addSpacing(Spacing::snug);
    auto* keys = new QHBoxLayout;
    keys->setSpacing(Spacing::tight);
    keys->addWidget(keyCap(QStringLiteral("Ctrl")));
    keys->addWidget(keyCap(QStringLiteral("↵"), 22));
    header->addLayout(keys);
    column->addLayout(header);
    column->addWidget(new QuoteNotice(state));
    column->addWidget(new Hairline(Palette::white(0.06)));

    auto* box = new QHBoxLayout;
    box->setContentsMargins(17, Spacing::wide, 17, 0);
    m_field = new ComposerField(state, {.fontSize = TypeScale::prompt.size, .measured = true});
    box->addWidget(m_field);
    column->addLayout(box);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(22, Spacing::roomy, Spacing::loose, Spacing::loose);
    footer->setSpacing(Spacing::base);
    // Holds one widget at most, the place part, which rebuildPlace() swaps. Keeping it in a layout
    // of its own leaves the buttons beside it untouched.
    m_placeRow = new QHBoxLayout;
    m_placeRow->setContentsMargins(0, 0, 0, 0);
    footer->addLayout(m_placeRow, 1);
    // An empty place part counts for nothing: this keeps the buttons right.
    footer->addStretch(0);
    footer->addSpacing(Spacing::loose);
    auto* stop = new StyledButton(QStringLiteral("stop and send"), ChipButtonStyle{});
    stop->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    attachTip(stop, QStringLiteral("Stop the run and send this now"));
    connect(stop, &QAbstractButton::clicked, this, [&state] { state.stopAndSend(); });
    m_stop = stop;
    footer->addWidget(m_stop);
    // Size and face both read the label from the state each time, so the button stores no text
    // that could fall out of step.
    m_send = new PlainButton(
        [&state] { return paddedTextSize(state.sendLabel(), TypeScale::body.font(QFont::Medium), 12, 28); },
        [&state](QPainter& painter, const QRectF& frame) {
            Surfaces::fill(painter, frame, 6, Palette::lightFill);
            painter.setFont(TypeScale::body.font(QFont::Medium));
            painter.setPen(Palette::ink);
            painter.drawText(frame, Qt::AlignCenter, state.sendLabel());
        },
        [&state] { state.send(); });
    confirmAnchor(m_send, {QStringLiteral("run-mission")});
    m_send->setAccessibleName(state.sendLabel());
    TipHover* sendTip = attachTip(m_send, state.sendTip(), QStringLiteral("Ctrl↵"));
    // The button can't know that its label changed: updateGeometry() makes the layout measure it
    // again, and update() paints the new text. Without the first, a longer label would be drawn in
    // the old width.
    connect(&state, &ComposerState::changed, m_send, [this, sendTip] {
        m_send->setAccessibleName(m_state.sendLabel());
        sendTip->setText(m_state.sendTip());
        m_send->updateGeometry();
        m_send->update();
    });
    footer->addWidget(m_send);
    column->addLayout(footer);

    m_footerLine = new ComposerFooterLine(state);
    column->addWidget(m_footerLine);

    connect(&state, &ComposerState::changed, this, &ComposerPanelRows::follow);
    // Called last, because it uses the header, the buttons, the field and the place row made
    // above.
    follow();
}

QString ComposerPanelRows::headerText() const { return m_header->givenText(); }

// The texts on the place chips, uncut; empty while a running mission is continued, as no chip
// shows then.
QStringList ComposerPanelRows::placeTexts() const { return m_placeTexts; }

void ComposerPanelRows::follow()
{
    const bool live = m_state.continuingLive();
    m_header->setText(m_state.panelHeaderText());
    // A running mission is named in the header, so the way out of it sits there. For one that has
    // ended, the carry-on chip in the place row has the xmark instead.
    m_headerDrop->setVisible(live);
    m_plan->setVisible(!live);
    m_stop->setVisible(live);
    m_field->setCaption(m_state.hint());
    rebuildPlace();
}

// Picks what the place row shows, in a fixed order: the continued mission, else the push target,
// else the repository chips. A new widget is built only if the choice or its texts differ from the
// last ones.
void ComposerPanelRows::rebuildPlace()
{
    const MissionFace* mission = m_state.continuing();
    const std::optional<MissionComposer::Target>& target = m_state.services().composer.target();
    QStringList texts;
    QString kind;
    if (mission) {
        // For a running mission the kind stays empty, which removes an earlier chip below and
        // builds none.
        if (!m_state.continuingLive()) {
            kind = QStringLiteral("carry-on");
            texts = {mission->title(), mission->branch()};
        }
    } else if (target) {
        kind = QStringLiteral("push");
        // Request 12 in a repository named "tools" reads "#12 tools". The branch comes second and
        // appears only in the tip.
        texts = {u'#' + QString::number(target->target.pr) + u' ' + target->repo.name, target->target.branch};
    } else {
        kind = QStringLiteral("repo");
        texts = m_state.repoChips();
    }
    // The kind is part of the key, so a carry-on and a push with equal texts still count as
    // different. The second text counts too, which renews the tip when only the branch changes.
    const QString shown = kind + u'\n' + texts.join(u'\n');
    // Most changes of the state don't concern the place; returning here keeps the present chip,
    // with its hover and tip, in being.
    if (shown == m_placeShown)
        return;
    m_placeShown = shown;
    if (m_place) {
        m_placeRow->removeWidget(m_place);
        // Hidden at once so the old chip doesn't show beside the new one, but deleted later: this
        // may run inside a click on that chip's own xmark, and the button must survive until its
        // handler returns.
        m_place->hide();
        m_place->deleteLater();
        m_place = nullptr;
    }
    m_placeTexts.clear();
    // The chips' actions capture this reference and so reach the state itself, without going
    // through this widget.
    ComposerState& state = m_state;
    if (kind == QLatin1String("carry-on")) {
        m_place = new ChipBack(chip(
            QStringLiteral("arrow.turn.down.right"), texts[0], Qt::ElideRight,
            QStringLiteral("Start a new mission instead"), [&state] { state.dropContinue(); },
            QStringLiteral("Carries on in ") + texts[1] + QStringLiteral(": ") + texts[0]));
        m_placeTexts = {texts[0]};
    } else if (kind == QLatin1String("push")) {
        // Cutting in the middle keeps the number at the front and the end of the repository's
        // name.
        m_place = new ChipBack(chip(
            QStringLiteral("arrow.triangle.pull"), texts[0], Qt::ElideMiddle,
            QStringLiteral("Work on a new branch instead"), [&state] { state.dropTarget(); },
            QStringLiteral("Pushes to ") + texts[1]));
        m_placeTexts = {texts[0]};
    } else if (kind == QLatin1String("repo")) {
        m_place = new RepoChips(texts);
        m_placeTexts = texts;
    }
    if (m_place) {
        // A long title must not widen the panel; the chip gives way and its label is cut.
        m_place->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Left alignment keeps a short chip at its own width, although its place in the row
        // stretches over all the room before the buttons.
        m_placeRow->addWidget(m_place, 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
}
