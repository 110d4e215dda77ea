/*
 * Shows a mission's queued messages as rows and rebuilds them all when something shown has
 * changed. refresh folds the login, the state word and the messages into one key, returns early if
 * m_shown already holds it, and otherwise replaces the rows. The class doesn't watch the mission,
 * so refresh has to be called after the queue or the status changes. A drop button only calls
 * unqueue on the mission; its row goes at the next refresh.
 */
#include "ui/missions/mission_queued_rows.h"

#include "agents/mission_face.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/chat_row_look.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/missions/chat_line_row.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int dropSide = 16;

// One waiting message: the chat entry's frame painted, the message and the
// drop button laid out inside it.
class QueuedRow : public QWidget {
public:
    QueuedRow(const QString& text, ChatRowLook look, std::function<void()> drop)
        : m_look(std::move(look))
    {
        auto* row = new QHBoxLayout(this);
        // The time is painted, not laid out, so its measured width plus the gap is kept free at
        // the right; otherwise the button would sit on it.
        const double when = ChatRowLook::whenGap + QFontMetricsF(chatWhenFont()).horizontalAdvance(m_look.when);
        row->setContentsMargins(int(ChatLineRow::sideInset + m_look.contentLeft()), int(ChatRowLook::padding),
            int(ChatLineRow::sideInset + when), int(ChatRowLook::padding));
        row->setSpacing(Spacing::base);
        auto* words = new KitLabel(text, {.size = TypeScale::primary.size, .colour = Palette::dim});
        words->setObjectName(QStringLiteral("queuedText"));
        words->setWordWrap(true);
        row->addWidget(words, 1, Qt::AlignTop);
        auto* button = new PlainButton(0, 0, dropSide);
        button->setObjectName(QStringLiteral("unqueue"));
        button->setFixedSize(dropSide, dropSide);
        button->setCursor(Qt::PointingHandCursor);
        button->setBackground([](QPainter& painter, const QRectF& box, bool) {
            Icons::paint(painter, box, QStringLiteral("xmark"), 9, Palette::faint, QFont::Bold);
        });
        attachTip(button, QStringLiteral("Don't send this"), std::nullopt, true);
        QObject::connect(button, &QAbstractButton::clicked, this, std::move(drop));
        row->addWidget(button, 0, Qt::AlignTop);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The same insets as the layout's, with the baseline one ascent below the top, so the
        // painted parts line up with the message's first line.
        const QRectF row = QRectF(rect()).adjusted(
            ChatLineRow::sideInset, ChatRowLook::padding, -ChatLineRow::sideInset, -ChatRowLook::padding);
        m_look.paint(painter, row, row.top() + QFontMetricsF(TypeScale::primary.font()).ascent());
    }

private:
    ChatRowLook m_look;
};

}

MissionQueuedRows::MissionQueuedRows(MissionFace& mission, QWidget* parent)
    : QWidget(parent)
    , m_mission(mission)
{
    bareColumn(this, 0);
}

void MissionQueuedRows::refresh(const QString& login)
{
    const MissionFace::Status::Kind kind = m_mission.status().kind;
    const bool live = kind == MissionFace::Status::Kind::preparing || kind == MissionFace::Status::Kind::running;
    const QString when = live ? QStringLiteral("queued") : QStringLiteral("not sent");
    // The null character keeps the parts apart: the messages "a" and "b" give another key than the
    // single message "a b". The key is never empty, so the first refresh always builds.
    const QString shown = (QStringList{login, when} + m_mission.queued()).join(QChar(0));
    if (shown == m_shown)
        return;
    m_shown = shown;
    auto* column = static_cast<QVBoxLayout*>(layout());
    while (QLayoutItem* item = column->takeAt(0)) {
        // The old rows live until the event loop deletes them, as a click on one may have led
        // here. Their children lose their names so that a lookup finds only the new rows.
        for (QWidget* child : item->widget()->findChildren<QWidget*>())
            child->setObjectName(QString());
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    // A click can come after the mission is gone; the pointer is null then and the click does
    // nothing.
    QPointer<MissionFace> mission = &m_mission;
    for (int i = 0; i < m_mission.queued().size(); ++i) {
        ChatRowLook look;
        look.login = login;
        look.name = QStringLiteral("you");
        look.mine = true;
        look.when = when;
        // The index counts in the queue as it stood at this refresh.
        column->addWidget(new QueuedRow(m_mission.queued()[i], look, [mission, i] {
            if (mission)
                mission->unqueue(i);
        }));
    }
    setVisible(!m_mission.queued().isEmpty());
}
