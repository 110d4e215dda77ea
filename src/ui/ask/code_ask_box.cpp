/*
 * Keeps the text, the mode and the setup, and derives the rest from them in refresh(): the chips,
 * the caption, the pill's look and tip, and the place of the controls. Typing, the switch, the
 * setters and a change of the watched setting all end there. Sending starts from Return in the
 * field or a click on the pill: submit() lets CodeAskInput sort the text into a question or a
 * command and hands it to the matching function of the setup. The stored mode counts only while
 * commands are shown, so chips, caption and sending go by shellMode().
 */
#include "ui/ask/code_ask_box.h"

#include "platform/defaults.h"
#include "ui/ask/ask_mode_switch.h"
#include "ui/ask/code_ask_field.h"
#include "ui/ask/code_ask_input.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/grain.h"
#include "ui/kit/palette.h"
#include "ui/kit/send_pill.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/typing_box_area.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const QColor panelGrey = Palette::rgb(23, 23, 23);
constexpr double radius = 14;
constexpr double grainStrength = 0.08;

}

CodeAskBox::CodeAskBox(Setup setup, QWidget* parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("askBox"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Spacing::roomy, Spacing::roomy, Spacing::roomy, Spacing::roomy);
    column->setSpacing(Spacing::roomy);

    auto* chipScroll = new QScrollArea(this);
    chipScroll->setObjectName(QStringLiteral("askChips"));
    chipScroll->setFrameStyle(QFrame::NoFrame);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFixedHeight(26);
    chipScroll->viewport()->setAutoFillBackground(false);
    // The longer selector reaches the chip row inside the viewport, so the panel shows through it;
    // the chips sit one level deeper and aren't matched.
    chipScroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_chipRow = new QWidget;
    m_chipRow->setAutoFillBackground(false);
    m_chipLayout = bareRow(m_chipRow, 6);
    // The stretch has to stay last: showChips() inserts each chip at its own index, in front of
    // it, which packs the chips at the leading end.
    m_chipLayout->addStretch(1);
    chipScroll->setWidget(m_chipRow);
    column->addWidget(chipScroll);

    m_mode = new AskModeSwitch(this);
    m_mode->setAgent(m_setup.agentId);
    m_field = new CodeAskField(this);
    m_pill = new SendPill(this);
    m_pill->setObjectName(QStringLiteral("askSend"));
    m_pillTip = attachTip(m_pill, QString(), QStringLiteral("Ctrl↵"));

    m_inputRow = new QHBoxLayout;
    m_inputRow->setSpacing(Spacing::roomy);
    column->addLayout(m_inputRow);
    m_lower = new QWidget(this);
    m_lowerRow = bareRow(m_lower, 10);
    m_lowerRow->addStretch(1);
    column->addWidget(m_lower);

    connect(m_field, &QPlainTextEdit::textChanged, this, &CodeAskBox::refresh);
    connect(m_field, &CodeAskField::submitted, this, &CodeAskBox::submit);
    connect(m_field, &CodeAskField::focusChanged, this, [this](bool focused) {
        m_focused = focused;
        update();
    });
    connect(m_pill, &QAbstractButton::clicked, this, &CodeAskBox::submit);
    connect(m_mode, &AskModeSwitch::chosen, this, [this](bool shell) {
        m_shell = shell;
        m_field->setFocus(Qt::OtherFocusReason);
        refresh();
    });
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        if (key != m_setup.showCommandsKey)
            return;
        // Hiding the commands also drops the mode, so showing them again starts in ask mode
        // instead of falling back into "$".
        if (!showCommands())
            m_shell = false;
        refresh();
    });

    TypingBoxArea::mark(this);
    Grain::follow(this);
    // Has to follow the construction above, since refresh() touches the chips, the field, the pill
    // and its tip, the switch and both rows.
    refresh();
}

void CodeAskBox::setSuggestions(const QStringList& suggestions)
{
    m_setup.suggestions = suggestions;
    refresh();
}

void CodeAskBox::setPrompt(const QString& prompt)
{
    m_setup.prompt = prompt;
    refresh();
}

void CodeAskBox::setCommands(const std::optional<QStringList>& commands)
{
    m_setup.commands = commands;
    refresh();
}

QString CodeAskBox::text() const { return m_field->toPlainText(); }

bool CodeAskBox::showCommands() const
{
    return m_setup.commandMode && Defaults::shared().boolValue(m_setup.showCommandsKey, false);
}

bool CodeAskBox::shellMode() const { return showCommands() && m_shell; }

bool CodeAskBox::isLong() const { return CodeAskInput::isLong(text()); }

QStringList CodeAskBox::chipItems() const
{
    if (!shellMode())
        return m_setup.suggestions;
    // An empty list counts as given and yields no chips; only an absent one brings in the defaults
    // for the language.
    return m_setup.commands.value_or(CodeAskInput::defaultCommands(m_setup.language));
}

QString CodeAskBox::placeholder() const
{
    if (!shellMode())
        return m_setup.prompt;
    return m_setup.shellPrompt.value_or(CodeAskInput::defaultShellPrompt(m_setup.repoName));
}

QList<StyledButton*> CodeAskBox::chips() const
{
    return m_chipRow->findChildren<StyledButton*>(Qt::FindDirectChildrenOnly);
}

QString CodeAskBox::sendTip() const
{
    return shellMode() ? QStringLiteral("Run it in the working copy") : CodeAskInput::askTip(m_setup.agentId);
}

void CodeAskBox::submit()
{
    const std::optional<CodeAskInput::Submission> sent = CodeAskInput::submission(text(), shellMode());
    // Blank text is left as it is. A lone "$" in command mode gives no submission either, but it
    // isn't blank, so it is cleared below and nothing is sent.
    if (!sent && text().trimmed().isEmpty())
        return;
    // The submission holds its own copy of the text, so the field can be emptied first. Clearing
    // runs refresh() through textChanged, and a callback that reads text() finds it empty.
    m_field->clear();
    if (!sent)
        return;
    if (sent->kind == CodeAskInput::Submission::Kind::run)
        m_setup.run(sent->text);
    else
        m_setup.ask(sent->text);
}

void CodeAskBox::pick(const QString& item)
{
    if (!shellMode()) {
        m_setup.ask(item);
        return;
    }
    // This leads through textChanged to refresh(). The chip list is the same as before, so
    // showChips() returns early and doesn't delete the chip whose click is being handled.
    m_field->setPlainText(item);
    m_field->moveCursor(QTextCursor::End);
    m_field->setFocus(Qt::OtherFocusReason);
}

void CodeAskBox::showChips()
{
    const QStringList items = chipItems();
    // refresh() comes here at every text change; without this check each keystroke would rebuild
    // the chips.
    if (items == m_shownChips)
        return;
    m_shownChips = items;
    qDeleteAll(chips());
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto* chip = new StyledButton(items[i], CodeChipStyle{}, m_chipRow);
        chip->setObjectName(QStringLiteral("askChip"));
        // The text is captured by value, because the list it comes from is gone when the chip is
        // clicked.
        connect(chip, &QAbstractButton::clicked, this, [this, item = items[i]] { pick(item); });
        m_chipLayout->insertWidget(int(i), chip);
    }
    // setWidget() put the row inside the viewport, so two parents up is the scroll area itself.
    m_chipRow->parentWidget()->parentWidget()->setVisible(!items.isEmpty());
}

void CodeAskBox::refresh()
{
    showChips();
    m_field->setCaption(placeholder());
    const bool ready = !text().trimmed().isEmpty();
    m_pill->setLook(shellMode() ? QStringLiteral("run") : QStringLiteral("ask"), Palette::text, ready);
    m_pillTip->setText(sendTip());
    m_mode->setShell(m_shell);
    placeControls();
}

// The switch and the pill sit beside the field, and move under it, at its
// trailing end, once the text grows long.
void CodeAskBox::placeControls()
{
    const bool below = isLong();
    const bool withSwitch = showCommands();
    // Numbers the four arrangements 0 to 3: long text adds 2 and the switch adds 1, so long text
    // with the switch gives 3. The initial -1 matches none of them, which makes the first call lay
    // everything out. isLong() depends on the text and not on the field's width, so moving the
    // controls can't flip the result back.
    const int placement = (below ? 2 : 0) + (withSwitch ? 1 : 0);
    if (placement == m_placement)
        return;
    m_placement = placement;
    // Both rows are emptied of these widgets wherever they sat, as removing one from a layout that
    // lacks it does nothing. Adding them again in order then sets their sequence.
    m_inputRow->removeWidget(m_mode);
    m_inputRow->removeWidget(m_field);
    m_inputRow->removeWidget(m_pill);
    m_lowerRow->removeWidget(m_mode);
    m_lowerRow->removeWidget(m_pill);
    m_mode->setVisible(withSwitch);
    const bool switchInRow = withSwitch && !below;
    m_inputRow->setContentsMargins(switchInRow ? 0 : 6, 0, 0, 0);
    if (switchInRow)
        m_inputRow->addWidget(m_mode, 0, Qt::AlignVCenter);
    m_inputRow->addWidget(m_field, 1, Qt::AlignVCenter);
    if (below) {
        m_mode->setParent(m_lower);
        m_pill->setParent(m_lower);
        if (withSwitch)
            m_lowerRow->addWidget(m_mode, 0, Qt::AlignVCenter);
        m_lowerRow->addWidget(m_pill, 0, Qt::AlignVCenter);
    } else {
        m_mode->setParent(this);
        m_pill->setParent(this);
        m_inputRow->addWidget(m_pill, 0, Qt::AlignVCenter);
    }
    // Moving a widget to a new parent hides it, so visibility is settled after the moves.
    m_mode->setVisible(withSwitch);
    m_pill->setVisible(true);
    m_lower->setVisible(below);
}

void CodeAskBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Surfaces::fill(painter, area, radius, panelGrey);
    // The clip keeps the grain inside the rounded corners and is undone before the outline, which
    // would otherwise be cut along its outer edge.
    painter.save();
    painter.setClipPath(Surfaces::rounded(area, radius));
    Grain::paint(painter, area, grainStrength);
    painter.restore();
    Surfaces::outline(painter, area, radius, Palette::white(m_focused ? 0.2 : 0.06));
}

void CodeAskBox::mousePressEvent(QMouseEvent* event)
{
    m_field->setFocus(Qt::MouseFocusReason);
    // Accepting the press keeps it from travelling on to the parent widget.
    event->accept();
}
