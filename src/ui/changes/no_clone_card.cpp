/*
 * Builds a card that offers to clone a repository or to use an existing clone, and keeps it in
 * step with a ChangesClone. The constructor and its make helpers create the widgets once, several
 * of them with empty text, and refresh fills them in. Clicks go to the ChangesClone, and its
 * signals come back to refresh, so the card keeps no state of its own but the cloning flag it last
 * showed.
 */
#include "ui/changes/no_clone_card.h"

#include "changes/changes_clone.h"
#include "ui/changes/changes_pill.h"
#include "ui/changes/grained_fill.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/spring.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"
#include "ui/shell/shell_text.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QPainter>

namespace {

constexpr double commandBoxLevel = 20.0 / 255;

// The clone commands' box: the grained grey under the rows and a faint rim.
class CommandBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Half a pixel in on each side, so the rim drawn along this box isn't cut off at the
        // widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        paintGrainedFill(painter, box, commandBoxLevel, 8);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::outline(painter, box, 8, Palette::white(0.08));
    }
};

// The small bold chevron after the clone folder.
class Chevron final : public QWidget {
public:
    Chevron()
    {
        setFixedSize(10, 10);
        // Lets clicks on the chevron through to the picker it sits in.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Icons::paint(painter, rect(), QStringLiteral("chevron.down"), 7, Palette::faint, QFont::Bold);
    }
};

QFont copyFont() { return TypeScale::caption.font(); }

// "copy", or "copied" in green, on a faintly lighter chip.
PlainButton* copyChip(const std::function<void()>& action)
{
    // The two callbacks need the button they belong to, which doesn't exist until its constructor
    // returns. They share this holder instead, filled right after; the size callback allows for it
    // being empty in case it is asked during construction.
    auto button = std::make_shared<PlainButton*>(nullptr);
    auto* chip =
        new PlainButton([button] { return paddedTextSize(*button ? (*button)->text() : QString(), copyFont(), 8, 22); },
            [button](QPainter& painter, const QRectF& rect) {
                const PlainButton* self = *button;
                Surfaces::fill(painter, rect, 5, Palette::white(self->hovered() ? 0.1 : 0.06));
                painter.setFont(copyFont());
                // The text doubles as the state, so the word refresh sets has to match this one
                // exactly to turn green.
                painter.setPen(self->text() == u"copied" ? Palette::good : Palette::dim);
                painter.drawText(rect, Qt::AlignCenter, self->text());
            },
            action);
    *button = chip;
    // Comes after the holder is filled, since the size callback reads the text through it.
    chip->setText(QStringLiteral("copy"));
    return chip;
}

}

NoCloneCard::NoCloneCard(ChangesClone& clone, QWidget* parent)
    : QWidget(parent)
    , m_clone(clone)
{
    setObjectName(QStringLiteral("noCloneCard"));
    // The repository's names are read once here; refresh doesn't touch the labels made from them.
    const GHRepo& repo = clone.repo();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36, 30, 36, 26);
    column->setSpacing(0);

    auto* title = new KitLabel(QStringLiteral("changes"),
        {.size = TypeScale::badge.size,
            .weight = QFont::Medium,
            .colour = Palette::faint,
            .tracking = 1.6,
            .upper = true});
    column->addWidget(ShellText::row(Spacing::roomy,
                          {title, ShellText::mono(repo.fullName, TypeScale::secondary.size, Palette::dim)}),
        0, Qt::AlignHCenter);
    column->addSpacing(Spacing::broad);
    column->addWidget(
        ShellText::row(0, {ShellText::mono(QStringLiteral("~ $ git status"), TypeScale::large.size, Palette::bright)}),
        0, Qt::AlignHCenter);
    column->addSpacing(Spacing::wide);
    auto* problem = ShellText::mono(QStringLiteral("no clone of ") + repo.name + QStringLiteral(" on this computer"),
        TypeScale::body.size, Palette::text);
    problem->setObjectName(QStringLiteral("noCloneLine"));
    column->addWidget(ShellText::row(Spacing::base,
                          {ShellText::mono(QStringLiteral("✕"), TypeScale::body.size, Palette::danger), problem}),
        0, Qt::AlignHCenter);
    column->addSpacing(Spacing::snug);
    column->addWidget(ShellText::mono(QStringLiteral("changes works in your own clone. clone it, or use one you have."),
                          11.5, Palette::faint),
        0, Qt::AlignHCenter);
    column->addSpacing(Spacing::generous);
    column->addWidget(makeCommandBox(), 0, Qt::AlignHCenter);
    column->addSpacing(Spacing::ample);
    column->addWidget(makeRootPicker(), 0, Qt::AlignHCenter);
    column->addSpacing(Spacing::roomy);
    column->addWidget(makeTargetLine(), 0, Qt::AlignHCenter);
    column->addSpacing(Spacing::ample);

    m_cloneButton = changesPill(QStringLiteral("clone"), true);
    m_cloneButton->setObjectName(QStringLiteral("cloneButton"));
    // The click changes nothing on the card by itself: the new look comes with the cloningChanged
    // signal and refresh.
    connect(m_cloneButton, &PlainButton::clicked, &clone, &ChangesClone::cloneHere);
    m_existingButton = changesPill(QStringLiteral("use an existing clone…"), false);
    m_existingButton->setObjectName(QStringLiteral("existingCloneButton"));
    connect(m_existingButton, &PlainButton::clicked, &clone, &ChangesClone::useExistingClone);
    column->addWidget(ShellText::row(Spacing::roomy, {m_cloneButton, m_existingButton}), 0, Qt::AlignHCenter);
    column->addSpacing(Spacing::broad);

    auto* looked = ShellText::mono(QStringLiteral("looked in ~, Desktop, Developer, Projects, code and src"),
        TypeScale::badge.size, Palette::faint);
    auto* fade = new QGraphicsOpacityEffect(looked);
    fade->setOpacity(0.8);
    looked->setGraphicsEffect(fade);
    column->addWidget(looked, 0, Qt::AlignHCenter);

    // These three signals are what brings a refresh after construction, so everything refresh
    // reads, the target's existence included, is as current as the last of them.
    connect(&clone, &ChangesClone::cloningChanged, this, &NoCloneCard::refresh);
    connect(&clone, &ChangesClone::copiedChanged, this, &NoCloneCard::refresh);
    connect(&clone, &ChangesClone::cloneRootChanged, this, &NoCloneCard::refresh);
    // Last, because it writes to the labels and buttons made above without checking them for null.
    refresh();
}

QWidget* NoCloneCard::makeCommandBox()
{
    auto* box = new CommandBox;
    box->setMinimumWidth(360);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(Spacing::wide, Spacing::roomy, Spacing::roomy, Spacing::roomy);
    layout->setSpacing(Spacing::loose);
    auto* lines = new QGridLayout;
    lines->setHorizontalSpacing(Spacing::base);
    lines->setVerticalSpacing(5);
    // Each row's label goes into m_commands in order, and refresh puts the command of the same
    // index into it.
    for (int line = 0; line < 2; ++line) {
        lines->addWidget(ShellText::mono(QStringLiteral("$"), TypeScale::detail.size, Palette::faint), line, 0);
        KitLabel* command = ShellText::mono(QString(), TypeScale::detail.size, Palette::text);
        // The prompt is a label of its own, so selecting a command with the mouse doesn't pick up
        // the "$".
        command->setTextInteractionFlags(Qt::TextSelectableByMouse);
        command->setCursor(Qt::IBeamCursor);
        lines->addWidget(command, line, 1);
        m_commands.append(command);
    }
    // The commands take the spare width, and the prompts' column stays as narrow as its text.
    lines->setColumnStretch(1, 1);
    layout->addLayout(lines, 1);
    m_copyButton = copyChip([this] { m_clone.copyCommands(); });
    m_copyButton->setObjectName(QStringLiteral("copyCommandsButton"));
    layout->addWidget(m_copyButton, 0, Qt::AlignVCenter);
    return box;
}

QWidget* NoCloneCard::makeRootPicker()
{
    auto* face = new QWidget;
    auto* faceRow = new QHBoxLayout(face);
    faceRow->setContentsMargins(0, Spacing::hair, 0, Spacing::hair);
    faceRow->setSpacing(5);
    m_rootLabel = ShellText::mono(QString(), TypeScale::secondary.size, Palette::dim);
    // As with the chevron, the click has to reach the dropdown around the label.
    m_rootLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    faceRow->addWidget(m_rootLabel);
    faceRow->addWidget(new Chevron);
    ChangesClone* clone = &m_clone;
    // The callback reads the items from the ChangesClone whenever it is run, so the list isn't
    // fixed at construction. It holds that object rather than the card.
    m_rootPicker = new Dropdown(QStringLiteral("changes.cloneRoot"), face, [clone] { return clone->rootItems(); });
    m_rootPicker->setAlign(DropAlign::center);
    m_rootPicker->setCursor(Qt::PointingHandCursor);
    return ShellText::row(Spacing::base,
        {ShellText::mono(QStringLiteral("into"), TypeScale::secondary.size, Palette::faint), m_rootPicker});
}

// Leaves the text empty and the line as it is; refresh decides the words and whether it shows.
QWidget* NoCloneCard::makeTargetLine()
{
    m_spinner = ShellText::spinner(TypeScale::secondary.size, Palette::dim);
    m_targetText = ShellText::mono(QString(), TypeScale::secondary.size, Palette::faint);
    m_targetText->setObjectName(QStringLiteral("targetLine"));
    m_targetLine = ShellText::row(Spacing::snug, {m_spinner, m_targetText});
    // Keeps its height when hidden, so the buttons stay put.
    QSizePolicy keep = m_targetLine->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_targetLine->setSizePolicy(keep);
    return m_targetLine;
}

// Reads the whole state again whichever signal came, so the signals need no order among them.
// Calling it twice with nothing changed leaves the same look and starts no fade.
void NoCloneCard::refresh()
{
    const bool cloning = m_clone.cloning();
    const bool exists = m_clone.targetExists();
    const QStringList commands = m_clone.cloneCommands();
    // value gives an empty string past the end, so with one command the second label is blanked;
    // commands beyond the labels aren't shown.
    for (qsizetype line = 0; line < m_commands.size(); ++line)
        m_commands[line]->setText(commands.value(line));
    m_copyButton->setText(m_clone.copied() ? QStringLiteral("copied") : QStringLiteral("copy"));
    // The chip's size is measured from its text, so going from "copy" to "copied" needs a new
    // layout as well as a repaint.
    m_copyButton->updateGeometry();
    m_copyButton->QWidget::update();
    m_rootLabel->setText(ChangesClone::abbreviated(m_clone.cloneRoot()));
    // The folder can't be changed under a clone that is already going into it.
    m_rootPicker->setEnabled(!cloning);
    const QString target = ChangesClone::abbreviated(m_clone.target());
    m_spinner->setVisible(cloning);
    // Cloning is asked first, so a target folder that comes into being during the clone doesn't
    // bring up the "already exists" warning.
    if (cloning) {
        m_targetText->setText(QStringLiteral("cloning into ") + target);
        m_targetText->setColour(Palette::faint);
    } else if (exists) {
        m_targetText->setText(target + QStringLiteral(" already exists. use it, or pick another folder."));
        m_targetText->setColour(Palette::warn);
    }
    // With neither to report, the old words stay in the hidden label; whoever reads targetText has
    // to look at the line's visibility too.
    m_targetLine->setVisible(cloning || exists);
    // m_cloning starts out false, so the first refresh fades just when the card is made during a
    // clone. A change of folder or of the copy button doesn't start a fade.
    if (cloning != m_cloning) {
        m_cloning = cloning;
        // The line and the buttons ease into their new look.
        auto* fade = new QGraphicsOpacityEffect(m_targetLine);
        // Setting an effect makes Qt delete the one set before, so a fresh one is made for each
        // change. The animation is tied to the effect itself.
        m_targetLine->setGraphicsEffect(fade);
        Motion::easeOut(
            fade, 200, [fade](double progress) { fade->setOpacity(progress); }, QStringLiteral("cloningFade"));
    }
    m_cloneButton->setText(cloning ? QStringLiteral("cloning…") : QStringLiteral("clone"));
    // A target that exists blocks cloning, while the other button stays enabled because it is the
    // way to use that folder.
    m_cloneButton->setEnabled(!cloning && !exists);
    // "cloning…" is wider than "clone", so the row has to measure the button again.
    m_cloneButton->updateGeometry();
    m_existingButton->setEnabled(!cloning);
}

void NoCloneCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The same half-pixel inset as the command box, for the same reason.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Surfaces::fill(painter, card, 14, Palette::black(0.82));
    Surfaces::outline(painter, card, 14, Palette::white(0.1));
}
