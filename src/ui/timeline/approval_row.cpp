/*
 * Builds one row of a warning mark, a three-part coloured message and, if the approval offers
 * something, a button. The constructor does all the building; a click on the button emits
 * allowRequested() with the row's own copy of the approval. heightForWidth() repeats the
 * arithmetic of that layout by hand, so a change of gaps, margins or mark width in the constructor
 * has to be made there too.
 */
#include "ui/timeline/approval_row.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>

#include <cmath>

namespace {

constexpr double approvalTextSize = TypeScale::body.size;
constexpr int approvalGap = 10;
constexpr int markWidth = 12;
constexpr int maxLines = 3;

QString coloured(const QString& text, const QColor& colour)
{
    // Both values go in through one arg() call, so a "%1" inside a command is left as it is;
    // escaping keeps its "<" and "&" from being read as markup.
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour.name(), text.toHtmlEscaped());
}

}

ApprovalRow::ApprovalRow(
    const CommandApproval& approval, const QString& agent, const QString& repoFullName, QWidget* parent)
    : QWidget(parent)
    , m_approval(approval)
    , m_message(new QLabel)
{
    setObjectName(QStringLiteral("approval-row"));
    auto* row = bareRow(this, approvalGap);
    auto* mark = new KitLabel(QStringLiteral("!"), {.size = approvalTextSize, .colour = Palette::warn});
    mark->setFixedWidth(markWidth);
    mark->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(mark, 0, Qt::AlignTop);
    m_message->setFont(monoFont(approvalTextSize));
    m_message->setTextFormat(Qt::RichText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // pending must hold at least one command: first() has no answer for an empty list.
    m_message->setText(coloured(CommandApproval::lead(agent), Palette::soft)
        + coloured(approval.pending.first(), Palette::text)
        + coloured(approval.more() + approval.warning(), Palette::soft));
    row->addWidget(m_message, 1, Qt::AlignTop);
    if (!approval.offered.isEmpty()) {
        m_button = new StyledButton(approval.buttonLabel(), ProminentButtonStyle{.small = true});
        // The first line of text stands on the button's baseline.
        const int lower = std::max(
            0, int(std::round((m_button->sizeHint().height() - QFontMetricsF(m_message->font()).height()) / 2)));
        mark->setContentsMargins(0, lower, 0, 0);
        m_message->setContentsMargins(0, lower, 0, 0);
        m_button->setObjectName(QStringLiteral("approval-allow"));
        m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        new TipHover(m_button, approval.tip(repoFullName, agent), std::nullopt, false);
        row->addSpacing(approvalGap);
        row->addWidget(m_button, 0, Qt::AlignTop);
        connect(m_button, &QAbstractButton::clicked, this, [this] { Q_EMIT allowRequested(m_approval); });
    }
}

QString ApprovalRow::message() const
{
    // Takes the markup off again, so that heightForWidth() measures the characters shown and not
    // the tags.
    QTextDocument document;
    document.setHtml(m_message->text());
    return document.toPlainText();
}

int ApprovalRow::heightForWidth(int width) const
{
    const int button = m_button ? m_button->sizeHint().width() + 2 * approvalGap : 0;
    // At a width of 400 the text gets 400 - 12 - 10 = 378, and beside a button 80 wide 278, since
    // the button brings two gaps: the row's and the spacing added before it.
    const int textWidth = std::max(40, width - markWidth - approvalGap - button);
    const QFontMetricsF metrics(m_message->font());
    // More than three lines count as three.
    const double lines = std::min<double>(maxLines,
        std::ceil(metrics.boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap, message()).height()
            / metrics.lineSpacing()));
    const int text = int(std::ceil(lines * metrics.lineSpacing())) + m_message->contentsMargins().top();
    return std::max(text, m_button ? m_button->sizeHint().height() : 0);
}
