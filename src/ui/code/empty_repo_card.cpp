/*
 * Draws the card for a repository that has nothing in it yet and offers the commands that fill it.
 * pushCommands is the one source of the text: the constructor shows its result in a CommandsBlock,
 * and copyPushCommands calls it again for the clipboard. The card keeps a reference to the page,
 * which must outlive it, and reads the repository and the overlays through that.
 */
#include "ui/code/empty_repo_card.h"

#include "code/repo_detail.h"
#include "model/overlays.h"
#include "process/shell_words.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/type_scale.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Names made only of these need no quotes in a shell.
QString shellWord(const QString& word)
{
    // A branch named feature/x-1 matches and stays bare; one with a space, a quote, a dollar sign
    // or a semicolon does not, and goes through singleQuoted, so the shell takes it as one word.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9@%+=:,./_-]*$"));
    return plain.match(word).hasMatch() ? word : singleQuoted(word);
}

// The commands on the darkest fill, selectable.
class CommandsBlock final : public QLabel {
public:
    explicit CommandsBlock(const QString& text)
    {
        setObjectName(QStringLiteral("pushCommands"));
        // QLabel guesses the format by default, and a name that looks like markup would then be
        // rendered instead of shown as typed.
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(TypeScale::primary.font());
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setContentsMargins(Spacing::wide, Spacing::wide, Spacing::wide, Spacing::wide);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The change is made on a copy of the palette and set as a whole, which keeps the roles
        // not named here.
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, Palette::text);
        colours.setColor(QPalette::Text, Palette::text);
        colours.setColor(QPalette::Highlight, Palette::white(0.18));
        colours.setColor(QPalette::HighlightedText, Palette::text);
        setPalette(colours);
        setCursor(Qt::IBeamCursor);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::sheet);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        // QLabel paints with a painter of its own, and two can't be active on one widget, so this
        // one ends first. The fill comes before the label's text because it would cover it
        // otherwise.
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

// For the default branch main the second line reads "git push -u origin main". Both values pass
// through shellWord, since they come from the repository's data and end up in a shell.
QString pushCommands(const GHRepo& repo)
{
    return QStringLiteral("git remote add origin ") + shellWord(repo.sshUrl) + QStringLiteral("\ngit push -u origin ")
        + shellWord(repo.defaultBranch);
}

EmptyRepoCard::EmptyRepoCard(RepoDetail& page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("emptyRepoCard"));
    // As tall as its lines: a taller slot leaves room below the card, not inside it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Spacing::generous, Spacing::generous, Spacing::generous, Spacing::generous);
    column->setSpacing(Spacing::loose);
    column->addWidget(new KitLabel(QStringLiteral("This repository is empty"),
        {.size = TypeScale::heading.size, .weight = QFont::Medium, .colour = Palette::text}));
    column->addWidget(new KitLabel(QStringLiteral("Push code from a project folder on this computer."),
        {.size = TypeScale::body.size, .colour = Palette::dim}));
    column->addWidget(new CommandsBlock(pushCommands(page.repo())));
    auto* copy = new StyledButton(QStringLiteral("copy commands"), ControlButtonStyle{}, this);
    copy->setObjectName(QStringLiteral("copyCommands"));
    connect(copy, &QAbstractButton::clicked, this, &EmptyRepoCard::copyPushCommands);
    column->addWidget(copy, 0, Qt::AlignLeft);
}

// The text is built from the page's repository at the time of the click, not read from the block,
// so a selection there makes no difference.
void EmptyRepoCard::copyPushCommands()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(pushCommands(m_page.repo()));
    m_page.services().overlays.showToast(QStringLiteral("Copied the push commands"));
}

void EmptyRepoCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::border, 1));
    painter.setBrush(Palette::raised);
    // A pen of width 1 is centred on its path. On a card 200 wide the path runs from 0.5 to 199.5,
    // so the stroke covers 0 to 200 and isn't cut off at the edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
