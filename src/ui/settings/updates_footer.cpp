/*
 * Builds the footer's widgets once and then keeps them true to the updater through refresh, which
 * runs at the end of construction, on each changed signal and on each resize. It reads the updater
 * anew, picks long or short wording by measured width, and sets the texts, the dot and the button.
 * The updater is borrowed; the widget passed as row becomes part of the footer's layout.
 */
#include "ui/settings/updates_footer.h"

#include "maker/app_version.h"
#include "maker/updates.h"
#include "settings/updates_footer_texts.h"
#include "ui/kit/hairline.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

using Texts = UpdatesFooterTexts::Status;

// The status line's dot: a circle 6 points across in one colour.
class StatusDot : public QWidget {
public:
    StatusDot()
    {
        setFixedSize(6, 6);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setColour(const QColor& colour)
    {
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the painter's default pen would draw an outline round the dot.
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_colour;
};

// The text fits in `room` points at the label's font.
bool fits(const KitLabel* label, const QString& text, int room)
{
    // A text exactly as wide as the room still fits.
    return label->fontMetrics().horizontalAdvance(text) <= room;
}

}

UpdatesFooter::UpdatesFooter(Updates& updates, QWidget* row, QWidget* parent)
    : QWidget(parent)
    , m_updates(updates)
{
    setObjectName(QStringLiteral("updatesFooter"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing::loose);
    column->addWidget(new Hairline(Palette::rule));

    auto* line = new QHBoxLayout;
    line->setContentsMargins(Spacing::roomy, 0, Spacing::roomy, 0);
    line->setSpacing(Spacing::roomy);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    auto* head = new QHBoxLayout;
    head->setSpacing(Spacing::base);
    m_word = new KitLabel(QStringLiteral("Updates"), ListHeading::style(Palette::faint));
    head->addWidget(m_word);
    m_version = new KitLabel({},
        {.size = TypeScale::caption.size, .weight = QFont::Medium, .colour = Palette::dim, .elide = Qt::ElideRight});
    m_version->setObjectName(QStringLiteral("version"));
    head->addWidget(m_version);
    head->addStretch(1);
    texts->addLayout(head);
    auto* status = new QHBoxLayout;
    status->setSpacing(Spacing::snug);
    m_dot = new StatusDot;
    status->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_status = new KitLabel({}, {.size = TypeScale::secondary.size, .colour = Palette::faint, .elide = Qt::ElideRight});
    m_status->setObjectName(QStringLiteral("status"));
    status->addWidget(m_status, 1);
    texts->addLayout(status);
    line->addLayout(texts, 1);
    line->addSpacing(Spacing::base);
    // Asked once: if the updater doesn't run now, m_button stays null for the footer's life, which
    // is why refresh tests it.
    if (updates.runs()) {
        m_button = new StyledButton(QStringLiteral("check now"), MiniButtonStyle{});
        m_button->setObjectName(QStringLiteral("updateButton"));
        // What a click does is decided when it comes, by the same test that refresh uses for the
        // button's text.
        connect(m_button, &QAbstractButton::clicked, this, [this] {
            if (m_updates.available())
                m_updates.openDownload();
            else
                m_updates.checkNow();
        });
        line->addWidget(m_button, 0, Qt::AlignVCenter);
    }
    column->addLayout(line);
    // The layout makes the footer the row's parent, so the row is deleted with it.
    column->addWidget(row);

    // The tip is worked out here once; refresh doesn't renew it.
    attachTip(this, tipText());
    connect(&updates, &Updates::changed, this, &UpdatesFooter::refresh);
    // The version and status labels are empty until this call.
    refresh();
}

QString UpdatesFooter::tipText() const
{
    return m_updates.runs() ? QStringLiteral("Build ") + appBuild() + QStringLiteral(" · checks every 6 hours")
                            : QString();
}

void UpdatesFooter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The wording depends on the width, so each new size needs a new choice.
    refresh();
}

void UpdatesFooter::refresh()
{
    const UpdatesFooterTexts::UpdaterState state = UpdatesFooterTexts::stateOf(m_updates);
    // One reading of the clock serves both forms, so they speak of the same moment.
    const QDateTime now = m_updates.now();
    const Texts longStatus = UpdatesFooterTexts::status(state, true, now);
    const Texts shortStatus = UpdatesFooterTexts::status(state, false, now);
    const int buttonRoom = m_button ? m_button->sizeHint().width() + 18 : 0;
    // With a footer 280 wide and a button of 70, the button takes 88 and the room is 280 - 20 - 88
    // = 172; without a button it would be 260.
    const int room = width() - 20 - buttonRoom;

    const QString version = m_updates.running();
    const QString longVersion = UpdatesFooterTexts::versionLabel(version, false);
    // In a room of 172, with the word 60 wide, the long version may take 172 - 60 - 8 = 104.
    m_version->setText(fits(m_version, longVersion, room - m_word->sizeHint().width() - 8)
            ? longVersion
            : UpdatesFooterTexts::versionLabel(version, true));
    // The dot is 6 wide, and 12 counts it with space beside it; the long form's own dot is what
    // matters, as that form is being tried.
    const int dotRoom = longStatus.dot == Texts::Dot::none ? 0 : 12;
    // The short form is taken without a check of its own; if it is too long as well, the label
    // elides it.
    const Texts& shown = fits(m_status, longStatus.text, room - dotRoom) ? longStatus : shortStatus;
    m_status->setText(shown.text);
    m_status->setColour(shown.bright ? Palette::bright : Palette::faint);
    m_dot->setVisible(shown.dot != Texts::Dot::none);
    // m_dot is declared as a plain QWidget because StatusDot is local to this source. The
    // constructor puts nothing but a StatusDot there, and the cast relies on that.
    static_cast<StatusDot*>(m_dot)->setColour(
        shown.dot == Texts::Dot::bright ? Palette::bright : Palette::faded(Palette::faint, 0.8));

    if (m_button) {
        // Tested first, so a version already found wins over a running check: the button then says
        // "update" and stays enabled.
        if (m_updates.available()) {
            m_button->setText(QStringLiteral("update"));
            m_button->setStyle(MiniButtonStyle{MiniButtonStyle::Tone::go});
            m_button->setEnabled(true);
        } else {
            m_button->setText(m_updates.checking() ? QStringLiteral("checking…") : QStringLiteral("check now"));
            m_button->setStyle(MiniButtonStyle{});
            // Disabled during a check, so that a second click can't ask for another.
            m_button->setEnabled(!m_updates.checking());
        }
    }
}
