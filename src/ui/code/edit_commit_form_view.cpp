/*
 * Shows an EditCommitForm and writes the user's input back to it. The form holds the state: typing
 * goes to setMessage and a click goes to setNewBranch, while the look of the two buttons comes
 * back through newBranchChanged. The height of the message box is worked out from its wrapped
 * lines whenever the text changes and when the view is shown.
 */
#include "ui/code/edit_commit_form_view.h"

#include "code/edit_commit_form.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bare_text_field.h"
#include "ui/kit/bind.h"
#include "ui/kit/form_row.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/wash_box.h"
#include "ui/kit/text_box.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>

namespace {

constexpr double messageSize = TypeScale::detail.size;
constexpr int maxLines = 4, minHeight = 28, boxPadX = 10, boxPadY = 6;

}

EditCommitFormView::EditCommitFormView(std::shared_ptr<EditCommitForm> form, const QString& base, QWidget* parent)
    : QWidget(parent)
    , m_form(std::move(form))
{
    auto* column = bareColumn(this, 12);

    m_messageBox = new WashBox(7, 0.05);
    auto* inBox = new QVBoxLayout(m_messageBox);
    inBox->setContentsMargins(boxPadX, boxPadY, boxPadX, boxPadY);
    m_message = new TextBox(m_messageBox);
    m_message->setObjectName(QStringLiteral("commitMessage"));
    makeBareTextField(*m_message, messageSize);
    m_message->setPlaceholderText(QStringLiteral("what changed"));
    // The text goes in before textChanged is connected, so loading it does not write back to the
    // form. The fitMessage call at the end of the constructor covers the height.
    m_message->setPlainText(m_form->message());
    m_message->moveCursor(QTextCursor::End);
    inBox->addWidget(m_message);
    column->addWidget(
        formRow(new KitLabel(QStringLiteral("Message"), {TypeScale::secondary.size, QFont::Medium, Palette::dim}),
            m_messageBox, {.above = true}));

    auto* choices = new QHBoxLayout;
    choices->setSpacing(Spacing::tight);
    m_direct = new StyledButton(QStringLiteral("commit to ") + base, SegmentStyle{}, this);
    m_direct->setObjectName(QStringLiteral("commitDirect"));
    m_pullRequest = new StyledButton(QStringLiteral("pull request"), SegmentStyle{}, this);
    m_pullRequest->setObjectName(QStringLiteral("commitPullRequest"));
    choices->addWidget(m_direct);
    choices->addWidget(m_pullRequest);
    choices->addStretch(1);
    column->addLayout(choices);

    // A plain pointer is enough in the callbacks: m_form keeps the form alive as long as the view,
    // and the connections end with the view.
    EditCommitForm* shared = m_form.get();
    connect(m_message, &QPlainTextEdit::textChanged, this, [this, shared] {
        shared->setMessage(m_message->toPlainText());
        fitMessage();
    });
    connect(m_direct, &QAbstractButton::clicked, this, [shared] { shared->setNewBranch(false); });
    connect(m_pullRequest, &QAbstractButton::clicked, this, [shared] { shared->setNewBranch(true); });
    // Clicks don't restyle anything themselves. Both styles derive from the one flag and get
    // opposite values, so the two buttons can't disagree.
    bind(this, shared, &EditCommitForm::newBranchChanged, [this, shared] {
        m_direct->setStyle(SegmentStyle{!shared->newBranch()});
        m_pullRequest->setStyle(SegmentStyle{shared->newBranch()});
    });
    fitMessage();
}

void EditCommitFormView::fitMessage()
{
    // The plain-text layout counts the message's visual lines at the field's width.
    const double lines =
        std::clamp(m_message->document()->documentLayout()->documentSize().height(), 1.0, double(maxLines));
    // Two lines at a spacing of 17 give a field of 34 + 2 = 36 and a box of 36 + 12 = 48. One line
    // at 12 gives 14 and 26, which minHeight lifts to 28. From the fifth line on the height stays
    // that of four.
    const int field = int(std::ceil(lines * QFontMetricsF(m_message->font()).lineSpacing())) + 2;
    m_message->setFixedHeight(field);
    m_messageBox->setFixedHeight(std::max(minHeight, field + 2 * boxPadY));
}

void EditCommitFormView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_message->setFocus(Qt::OtherFocusReason);
    // The count depends on the field's width, which may have changed since the constructor
    // measured it.
    fitMessage();
}
