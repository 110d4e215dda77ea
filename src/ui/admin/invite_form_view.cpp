/*
 * Lets the user type a GitHub login and, when asked for, pick a role, writing both straight into a
 * shared InviteForm. The constructor fills the widgets from the form's present values. After that
 * an edit or click changes the form first, and showRole redraws the segments and the explanation
 * from it.
 */
#include "ui/admin/invite_form_view.h"

#include "admin/invite_form.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bare_text_field.h"
#include "ui/kit/form_row.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/wash_box.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace {

constexpr int fieldHeight = 28, fieldInset = 9;
constexpr double captionSize = TypeScale::secondary.size;

KitLabel* caption(const QString& text) { return new KitLabel(text, {captionSize, QFont::Medium, Palette::text}); }

}

InviteFormView::InviteFormView(std::shared_ptr<InviteForm> form, bool roles, QWidget* parent)
    : QWidget(parent)
    , m_form(std::move(form))
{
    setObjectName(QStringLiteral("inviteForm"));
    auto* column = bareColumn(this, 12);

    auto* fieldBox = new WashBox(6, 0.035);
    fieldBox->setFixedHeight(fieldHeight);
    auto* inBox = new QHBoxLayout(fieldBox);
    inBox->setContentsMargins(fieldInset, 0, fieldInset, 0);
    m_field = new QLineEdit(fieldBox);
    m_field->setObjectName(QStringLiteral("inviteLogin"));
    m_field->setFrame(false);
    m_field->setFont(TypeScale::detail.font());
    m_field->setPlaceholderText(QStringLiteral("octocat"));
    m_field->setText(m_form->login);
    setBareTextColours(*m_field);
    inBox->addWidget(m_field);
    column->addWidget(formRow(caption(QStringLiteral("GitHub username")), fieldBox, {.above = true}));
    InviteForm* shared = m_form.get();
    // textEdited fires for typing but not for setText, so filling the field above writes nothing
    // back. The raw pointer stays valid because m_form shares ownership for as long as the view
    // lives.
    connect(m_field, &QLineEdit::textEdited, this, [shared](const QString& text) { shared->login = text; });

    // Without roles m_segments stays empty and m_detail null, so showRole, which needs m_detail,
    // must not be called on this path.
    if (!roles)
        return;
    auto* segmentRow = new QWidget;
    auto* segments = bareRow(segmentRow, 4);
    for (const RepoRole role : RepoRole::all()) {
        // Five roles side by side fit the card only in the compact segments.
        auto* segment = new StyledButton(role.raw(), SegmentStyle{.compact = true}, this);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setObjectName(QStringLiteral("inviteRole-") + role.raw());
        connect(segment, &QAbstractButton::clicked, this, [this, role] {
            if (m_form->role == role)
                return;
            m_form->role = role;
            showRole();
        });
        segments->addWidget(segment);
        m_segments.append(segment);
    }
    segments->addStretch(1);
    QWidget* picker = formRow(caption(QStringLiteral("Role")), segmentRow, {.above = true});
    m_detail = new KitLabel(QString(), {TypeScale::caption.size, QFont::Normal, Palette::faint});
    m_detail->setObjectName(QStringLiteral("inviteRoleDetail"));
    picker->layout()->addWidget(m_detail);
    column->addWidget(picker);
    showRole();
}

void InviteFormView::showRole()
{
    const QList<RepoRole> roles = RepoRole::all();
    // Segment i stands for roles[i] because the constructor appended the segments in the order of
    // RepoRole::all(); another order on either side would light the wrong one.
    for (qsizetype i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setStyle(SegmentStyle{.on = roles[i] == m_form->role, .compact = true});
    m_detail->setText(m_form->role.detail());
}

void InviteFormView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs on each show, so a card shown again has the cursor back in the login field.
    m_field->setFocus(Qt::OtherFocusReason);
}
