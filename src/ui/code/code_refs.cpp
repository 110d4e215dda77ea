/*
 * Turns issue and pull request numbers into clickable rows. setNumbers hands the numbers to the
 * CodeRefList, whose refsChanged signal leads to showRows, which throws the old rows away and
 * builds new ones from the list's references. A click goes through open, which moves the app to
 * the inbox and passes the item's link to the opener.
 */
#include "ui/code/code_refs.h"

#include "agenthelp/code_ref_list.h"
#include "opening/opener.h"
#include "model/session.h"
#include "ui/ask/code_chat_line.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"
#include "ui/shell/section_switch.h"

#include <QVBoxLayout>

namespace {

constexpr double refsTextSize = TypeScale::body.size;
constexpr int refRowHeight = 28;
constexpr int rowPadding = Spacing::base;

QColor colourOf(CodeRef::State state)
{
    switch (state) {
    case CodeRef::State::merged:
        return Palette::good;
    case CodeRef::State::closed:
        return Palette::danger;
    case CodeRef::State::draft:
        return Palette::faint;
    case CodeRef::State::openPull:
    case CodeRef::State::openIssue:
        break;
    }
    // Both open states end up here.
    return Palette::warn;
}

KitLabel* label(const QString& text, const QColor& colour, QWidget* parent, Qt::TextElideMode elide = Qt::ElideNone)
{
    return new KitLabel(text, {.size = refsTextSize, .colour = colour, .elide = elide}, parent);
}

}

CodeRefs::CodeRefs(const GHRepo& repo, const QList<qint64>& numbers, const CodeServices& services, QWidget* parent)
    : QWidget(parent)
    , m_repo(repo)
    , m_services(services)
    , m_list(new CodeRefList(this))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("codeRefs"));
    // The text lines up with the chat's content; the hover wash reaches into the margin.
    m_column->setContentsMargins(qRound(CodeChatLine::columnWidth(CodeChatLine::chatColumn)) - rowPadding, 0, 0, 0);
    m_column->setSpacing(Spacing::hair);
    // Connected before the first load, so a signal sent during loading is not missed.
    connect(m_list, &CodeRefList::refsChanged, this, &CodeRefs::showRows);
    setNumbers(numbers);
    // Hides the widget while the list holds no references, without waiting for the signal.
    showRows();
}

void CodeRefs::setNumbers(const QList<qint64>& numbers)
{
    if (numbers == m_numbers && !m_numbers.isEmpty())
        return;
    m_numbers = numbers;
    m_list->load(m_services.session.gh(), m_repo.fullName, m_numbers);
}

QList<PlainButton*> CodeRefs::rows() const
{
    // No member holds the rows; they are found by object name. A row made without this name would
    // not be found here, and showRows would leave it behind on its next pass.
    return findChildren<PlainButton*>(QStringLiteral("codeRef"), Qt::FindDirectChildrenOnly);
}

void CodeRefs::open(const CodeRef& ref)
{
    const std::optional<QUrl> link = ref.appLink(m_repo.fullName);
    if (!link)
        return;
    // The section changes first, then the opener gets the link. A reference without an app link
    // does neither.
    showSection(AppSection::inbox, m_services.navigation, m_services.missions);
    m_services.opener.handleAppURL(*link);
}

void CodeRefs::showRows()
{
    qDeleteAll(rows());
    for (const CodeRef& ref : m_list->refs()) {
        const CodeRef::State state = ref.standing();
        auto* row = new PlainButton(10, rowPadding, refRowHeight, this);
        row->setObjectName(QStringLiteral("codeRef"));
        row->setCursor(Qt::PointingHandCursor);
        KitLabel* glyph = label(CodeRef::glyph(state), colourOf(state), row);
        glyph->setFixedWidth(12);
        row->add(glyph);
        row->add(label(ref.title, Palette::text, row, Qt::ElideRight));
        row->add(label(u'#' + QString::number(ref.number), Palette::faint, row));
        row->addStretch(12);
        row->add(label(CodeRef::word(state), Palette::dim, row));
        // The hint starts fully transparent instead of hidden, so it has its place in the row from
        // the start and nothing shifts when the pointer arrives.
        KitLabel* hint = label(QStringLiteral("open in inbox →"), Palette::faded(Palette::faint, 0), row);
        hint->setObjectName(QStringLiteral("codeRefHint"));
        row->add(hint);
        row->setBackground([](QPainter& painter, const QRectF& rect, bool hover) {
            if (hover)
                Surfaces::fill(painter, rect, 6, Palette::white(0.04));
        });
        connect(row, &PlainButton::hoverChanged, hint,
            [hint](bool hover) { hint->setColour(hover ? Palette::faint : Palette::faded(Palette::faint, 0)); });
        // Captures a copy, as the loop's reference does not last until the click.
        connect(row, &QAbstractButton::clicked, this, [this, ref] { open(ref); });
        m_column->addWidget(row);
    }
    setVisible(!m_list->refs().isEmpty());
}
