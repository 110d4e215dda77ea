#include "ui/admin/invite_form_view.h"

#include "admin/invite_form.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/segment_style.h"
#include "ui/kit/surfaces.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr int fieldHeight = 28, fieldInset = 9;
constexpr double captionSize = 11.5;
// Five roles side by side fit the card only with less room beside each label
// than the kit's segments leave.
constexpr double rolePadding = 6;

}

// One role of the picker, in the kit's segment look with narrower sides.
class RoleSegment final : public QAbstractButton {
public:
    RoleSegment(const QString& text, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

    void setOn(bool on)
    {
        m_style.on = on;
        update();
    }

    QSize sizeHint() const override
    {
        const ButtonLook look = m_style.look({});
        const QFontMetricsF metrics(monoFont(look.fontSize, look.weight));
        return {int(std::ceil(metrics.horizontalAdvance(text()) + 2 * rolePadding)), int(look.height)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ButtonLook look = m_style.look({.hovered = underMouse(), .pressed = isDown(), .enabled = isEnabled()});
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(look.outline, 1));
        painter.setBrush(look.fill);
        painter.drawRoundedRect(frame, look.radius, look.radius);
        painter.setFont(monoFont(look.fontSize, look.weight));
        painter.setPen(look.label);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    SegmentStyle m_style;
};

InviteFormView::InviteFormView(std::shared_ptr<InviteForm> form, bool roles, QWidget* parent)
    : QWidget(parent)
    , m_form(std::move(form))
{
    setObjectName(QStringLiteral("inviteForm"));
    auto* column = bareColumn(this, 12);

    auto* login = new QVBoxLayout;
    login->setSpacing(6);
    login->addWidget(
        new KitLabel(QStringLiteral("GitHub username"), {captionSize, QFont::Medium, Palette::text}, this));
    m_fieldBox = new QWidget(this);
    m_fieldBox->setFixedHeight(fieldHeight);
    m_fieldBox->installEventFilter(this);
    auto* inBox = new QHBoxLayout(m_fieldBox);
    inBox->setContentsMargins(fieldInset, 0, fieldInset, 0);
    m_field = new QLineEdit(m_fieldBox);
    m_field->setObjectName(QStringLiteral("inviteLogin"));
    m_field->setFrame(false);
    m_field->setFont(monoFont(12));
    m_field->setPlaceholderText(QStringLiteral("octocat"));
    m_field->setText(m_form->login);
    QPalette colours = m_field->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Palette::text);
    colours.setColor(QPalette::PlaceholderText, Palette::faint);
    m_field->setPalette(colours);
    inBox->addWidget(m_field);
    login->addWidget(m_fieldBox);
    column->addLayout(login);
    InviteForm* shared = m_form.get();
    connect(m_field, &QLineEdit::textEdited, this, [shared](const QString& text) { shared->login = text; });

    if (!roles)
        return;
    auto* picker = new QVBoxLayout;
    picker->setSpacing(6);
    picker->addWidget(new KitLabel(QStringLiteral("Role"), {captionSize, QFont::Medium, Palette::text}, this));
    auto* segments = new QHBoxLayout;
    segments->setSpacing(4);
    for (const RepoRole role : RepoRole::all()) {
        auto* segment = new RoleSegment(role.raw(), this);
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
    picker->addLayout(segments);
    m_detail = new KitLabel(QString(), {11, QFont::Normal, Palette::faint}, this);
    m_detail->setObjectName(QStringLiteral("inviteRoleDetail"));
    picker->addWidget(m_detail);
    column->addLayout(picker);
    showRole();
}

void InviteFormView::showRole()
{
    const QList<RepoRole> roles = RepoRole::all();
    for (qsizetype i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setOn(roles[i] == m_form->role);
    m_detail->setText(m_form->role.detail());
}

void InviteFormView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_field->setFocus(Qt::OtherFocusReason);
}

bool InviteFormView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_fieldBox && event->type() == QEvent::Paint) {
        QPainter painter(m_fieldBox);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, QRectF(m_fieldBox->rect()), 6, Palette::white(0.035));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
