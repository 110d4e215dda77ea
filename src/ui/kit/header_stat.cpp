/*
 * Builds the row of child widgets once, in the constructor, and afterwards changes only what they
 * show. setContent() and setBare() store their argument and call apply(), which derives the
 * children's texts, colours and visibility from m_content and m_bare together. The two setters can
 * therefore come in any order, and new content keeps the bare form that was set before it.
 */
#include "ui/kit/header_stat.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

// The 5-point dot before a value.
class Dot : public QWidget {
public:
    explicit Dot(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(5, 5);
    }
    QColor colour;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(rect());
    }
};

}

HeaderStat::HeaderStat(Content content, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_busy(tintedSpinner(TypeScale::primary.size, Palette::dim, this))
    , m_label(new KitLabel(QString(), {TypeScale::primary.size, QFont::Normal, Palette::faint}, this))
    , m_spinner(new Spinner(this))
    , m_dot(new Dot(this))
    , m_value(new KitLabel(QString(), {TypeScale::primary.size, QFont::Normal, Palette::dim}, this))
    , m_tip(attachTip(this, QString()))
{
    auto* row = bareRow(this, 8);
    row->addWidget(m_busy);
    row->addWidget(m_label);
    // Spinner, dot and value sit in a row of their own, so that their spacing can differ from the
    // 8 between the outer items.
    auto* values = new QHBoxLayout;
    values->setSpacing(Spacing::snug);
    values->addWidget(m_spinner);
    values->addWidget(m_dot, 0, Qt::AlignVCenter);
    values->addWidget(m_value);
    row->addLayout(values);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spinner->setFont(TypeScale::primary.font());
    QPalette colours = m_spinner->palette();
    colours.setColor(QPalette::WindowText, Palette::dim);
    m_spinner->setPalette(colours);
    apply();
}

void HeaderStat::setContent(Content content)
{
    m_content = std::move(content);
    apply();
}

void HeaderStat::setBare(bool bare)
{
    m_bare = bare;
    apply();
}

QString HeaderStat::shownValue() const
{
    // A bare value that is set but empty still wins over the full one, and apply() then hides the
    // value altogether.
    return m_bare && m_content.bareValue ? *m_content.bareValue : m_content.value;
}

bool HeaderStat::showsLabel() const { return !m_bare; }

QString HeaderStat::tipText() const { return m_bare ? m_content.label : QString(); }

void HeaderStat::apply()
{
    m_label->setText(m_content.label);
    m_label->setColour(m_content.on ? Palette::text : Palette::faint);
    m_label->setVisible(showsLabel());
    m_busy->setVisible(m_content.busy);
    m_spinner->setVisible(m_content.spinner);
    // The cast holds because the constructor puts nothing but a Dot in m_dot. The colour is a
    // plain field, so it needs the update() below to be painted.
    static_cast<Dot*>(m_dot)->colour = m_content.colour;
    m_dot->setVisible(m_content.dot);
    m_dot->update();
    const QString value = shownValue();
    m_value->setText(value);
    m_value->setColour(m_content.spinner ? Palette::dim : m_content.colour);
    // A hidden child takes no room in its layout, so an empty value leaves no blank stretch in the
    // row.
    m_value->setVisible(!value.isEmpty());
    m_tip->setText(tipText());
}
