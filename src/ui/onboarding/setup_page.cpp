/*
 * Builds the welcome screen's closing page as a centred column and keeps its changing parts in
 * step with a Welcome model. The constructor lays the column out once; readinessLine and checklist
 * return finished parts whose bind callbacks read the model again when the named kinds of change
 * are announced. The facts and the agent row are emptied and built anew on a change, while the
 * readiness text and the tray box are updated in place. A click on the tray row goes to the model,
 * and the box follows from the model's change, not from the click.
 */
#include "ui/onboarding/setup_page.h"

#include "agents/agent.h"
#include "onboarding/welcome.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/hairline.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/layout_clearing.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/onboarding/checklist_row.h"
#include "ui/onboarding/login_row.h"
#include "ui/shell/shell_text.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr double panelRadius = 10;

// The checklist's panel: the panel fill in a rounded rectangle with a faint
// outline inside its edge.
class ChecklistPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, rect(), panelRadius, Palette::panelFill);
        Surfaces::outline(painter, rect(), panelRadius, Palette::white(0.08));
    }
};

}

SetupPage::SetupPage(Welcome& welcome, QWidget* parent)
    : QWidget(parent)
    , m_welcome(welcome)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, Spacing::base, 0, Spacing::base);
    column->setSpacing(0);
    // Centred in the space the slides take, so the card keeps its size.
    column->addStretch(1);
    column->addWidget(readinessLine(), 0, Qt::AlignHCenter);
    column->addSpacing(Spacing::roomy);
    auto* title = new KitLabel(QStringLiteral("Welcome to Quillmore"),
        {.size = TypeScale::title.size, .weight = QFont::Medium, .colour = Palette::text, .mono = false});
    title->setObjectName(QStringLiteral("title"));
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(Spacing::roomy);
    column->addWidget(ShellText::mono(QStringLiteral("Finish pull requests and reviews here, without the browser."),
                          12.5, Palette::dim),
        0, Qt::AlignHCenter);
    column->addSpacing(22);
    column->addWidget(checklist());
    // Has the same factor as the stretch at the top, so 100 points of spare height split into 50
    // above and 50 below.
    column->addStretch(1);
}

// The tick is a label of its own because its colour differs from the text's, and it can then be
// hidden without touching the sentence. Both are set from ready() in one callback, so they can't
// disagree.
QWidget* SetupPage::readinessLine()
{
    auto* check = ShellText::mono(QStringLiteral("✓ "), TypeScale::secondary.size, Palette::good);
    auto* text = ShellText::mono({}, TypeScale::secondary.size, Palette::faint);
    text->setObjectName(QStringLiteral("readiness"));
    auto* line = ShellText::row(0, {check, text});
    bind(line, m_welcome.changes(), Welcome::Change::startUp, [this, check, text] {
        ShellText::setShown(check, m_welcome.ready());
        text->setText(readinessText(m_welcome.ready()));
    });
    return line;
}

// Stacks the facts, a hairline, the login row, the tray row and the agent row. The facts and the
// agent row sit in holder widgets, so their contents can be replaced without losing their place in
// the panel.
QWidget* SetupPage::checklist()
{
    auto* panel = new ChecklistPanel;
    panel->setObjectName(QStringLiteral("checklist"));
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(Spacing::broad, Spacing::roomy, Spacing::broad, Spacing::roomy);
    rows->setSpacing(0);

    m_facts = new QWidget;
    // Must be set before refreshFacts runs, since that fills this layout.
    m_factRows = bareColumn(m_facts, 0);
    rows->addWidget(m_facts);
    bind(m_facts, m_welcome.changes(), Welcome::Change::startUp | Welcome::Change::waiting, [this] { refreshFacts(); });

    rows->addSpacing(Spacing::snug);
    rows->addWidget(new Hairline(Palette::white(0.06)));
    rows->addSpacing(Spacing::snug);

    rows->addWidget(new LoginRow(m_welcome.loginRow()));

    auto* iconBox = ShellText::mono({}, TypeScale::body.size, Palette::text);
    iconBox->setObjectName(QStringLiteral("trayBox"));
    PlainButton* tray = checklistToggle(QStringLiteral("tray icon"), iconBox);
    tray->setObjectName(QStringLiteral("trayRow"));
    connect(tray, &QAbstractButton::clicked, &m_welcome, &Welcome::toggleMenuBarIcon);
    bind(tray, m_welcome.changes(), Welcome::Change::menuBarIcon,
        [this, iconBox] { setChecklistBox(iconBox, m_welcome.menuBarIcon()); });
    rows->addWidget(tray);

    auto* agentRow = new QWidget;
    QVBoxLayout* agentLayout = bareColumn(agentRow, 0);
    // The value is either a plain text or a dropdown, depending on the agents found, so the row is
    // built again instead of patched. The layout is cleared first, or a second row would appear
    // under the old one.
    bind(agentRow, m_welcome.changes(), Welcome::Change::slides, [this, agentLayout] {
        deleteLayoutItems(agentLayout);
        auto* label = checklistRow(agentRowLabel(m_welcome.missionsComingSoon()), agentValue());
        label->setObjectName(QStringLiteral("agentRow"));
        agentLayout->addWidget(label);
    });
    rows->addWidget(agentRow);
    return panel;
}

// Returns a faint text when there are no agents, so there is no empty dropdown to open; otherwise
// the current agent's ID and a chevron inside a Dropdown. The ID is read once here, so a new
// choice shows when the agent row is next built.
QWidget* SetupPage::agentValue()
{
    if (m_welcome.agents().isEmpty()) {
        auto* none = ShellText::mono(QStringLiteral("none found"), TypeScale::body.size, Palette::faint);
        none->setObjectName(QStringLiteral("noAgent"));
        return none;
    }
    auto* chosen = ShellText::mono(m_welcome.agentID(), TypeScale::body.size, Palette::text);
    chosen->setObjectName(QStringLiteral("agentChosen"));
    auto* chevron = new QLabel;
    const double ratio = qApp->devicePixelRatio();
    chevron->setPixmap(
        QPixmap::fromImage(Icons::tinted(QStringLiteral("chevron.down"), 8, Palette::faint, ratio, QFont::Bold)));
    // The choices are passed as a function that asks the model, not as a list fixed at this point.
    auto* chooser = new Dropdown(QStringLiteral("welcome-agent"), ShellText::row(Spacing::tight, {chosen, chevron}),
        [this] { return m_welcome.agentChoices(); });
    chooser->setObjectName(QStringLiteral("agentChooser"));
    chooser->setAlign(DropAlign::leading);
    chooser->setCursor(Qt::PointingHandCursor);
    // Holds the chooser to its size hint, so the row can't stretch the clickable area past the
    // text and chevron.
    chooser->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    attachTip(chooser, agentRowTip(m_welcome.missionsComingSoon()));
    return chooser;
}

// Replaces the fact rows with those checklistFacts derives from the model's present facts. An
// empty list leaves the area without rows.
void SetupPage::refreshFacts()
{
    // The old rows go first; adding alone would pile up another set at each change.
    deleteLayoutItems(m_factRows);
    const QList<ChecklistLine> lines = checklistFacts(m_welcome.facts());
    for (const ChecklistLine& line : lines) {
        auto* value = ShellText::mono(line.value, TypeScale::body.size, line.dim ? Palette::faint : Palette::text);
        value->setObjectName(QStringLiteral("value"));
        m_factRows->addWidget(checklistRow(line.label, value));
    }
}
