/*
 * Shows one run as a head above a list of log rows. setRun compares a key of what the head shows
 * with the last one and builds a new head only when they differ, then passes the rows to one
 * MissionLogRows that lives as long as the view. The head is a painted card while open and a
 * ChatLineRow while folded. A click on either only emits toggled(); the shape changes when the
 * owner calls setRun again with another Look.
 */
#include "ui/missions/mission_run_view.h"

#include "pulls/diff/markdown_one_line.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_row_marks.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/missions/chat_line_row.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr int afterOpenRun = 10;
// Part of the card's right margin, beside the widths of the time and the verb, so that the message
// wraps before it reaches them.
constexpr double trailingGap = 9;

ChatRowLook you(const QString& login, const QString& when)
{
    ChatRowLook look;
    look.login = login;
    look.name = QStringLiteral("you");
    look.mine = true;
    look.when = when;
    return look;
}

// The person's message that opened the run, on a message card.
class RunMessageCard : public QWidget {
public:
    // Only the message is a child label; the name, time and verb are painted by paintEvent into
    // the margins reserved here. The widths are measured once, so another time or verb needs a new
    // card, which setRun makes.
    RunMessageCard(const QString& text, const QString& verb, ChatRowLook look, std::function<void()> fold)
        : m_look(std::move(look))
        , m_verb(verb)
    {
        auto* layout = new QVBoxLayout(this);
        const QFontMetricsF small(TypeScale::primary.font());
        const double right = ChatRowLook::whenGap + QFontMetricsF(chatWhenFont()).horizontalAdvance(m_look.when)
            + trailingGap + small.horizontalAdvance(verb);
        layout->setContentsMargins(int(ChatLineRow::sideInset + m_look.contentLeft()),
            ChatLineRow::cardGap + ChatLineRow::cardPad, int(ChatLineRow::sideInset + right),
            ChatLineRow::cardGap + ChatLineRow::cardPad);
        auto* words = new KitLabel(text, {.size = TypeScale::primary.size, .colour = Palette::text});
        words->setObjectName(QStringLiteral("runText"));
        words->setWordWrap(true);
        words->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(words);
        // Created after the label has become a child, so it lies on top where the two overlap and
        // takes the click there. It is in no layout; resizeEvent places it.
        m_fold = new PlainButton(0, 0, ChatLineRow::foldStrip, this);
        m_fold->setObjectName(QStringLiteral("foldRun"));
        m_fold->setAccessibleName(QStringLiteral("Fold to one line"));
        m_fold->setCursor(Qt::PointingHandCursor);
        QObject::connect(m_fold, &QAbstractButton::clicked, this, std::move(fold));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(0, ChatLineRow::cardGap, 0, -ChatLineRow::cardGap);
        Surfaces::fill(painter, card, 8, Palette::white(0.04));
        const QRectF row =
            card.adjusted(ChatLineRow::sideInset, ChatLineRow::cardPad, -ChatLineRow::sideInset, -ChatLineRow::cardPad);
        // The name and the verb share this baseline, so they stand on one line though their fonts
        // may differ.
        const double baseline = row.top() + QFontMetricsF(chatNameFont()).ascent();
        m_look.paint(painter, row, baseline);
        const QFont font = TypeScale::primary.font();
        painter.setFont(font);
        painter.setPen(Palette::faint);
        // The verb is aligned right: with the edge at 500 and a verb 60 wide, it starts at 440.
        const double right = row.left() + m_look.contentRight(row.width());
        painter.drawText(QPointF(right - QFontMetricsF(font).horizontalAdvance(m_verb), baseline), m_verb);
    }
    void resizeEvent(QResizeEvent*) override
    {
        m_fold->setGeometry(0, ChatLineRow::cardGap, width(), ChatLineRow::foldStrip);
    }

private:
    ChatRowLook m_look;
    QString m_verb;
    PlainButton* m_fold;
};

}

// The rows are made once and stay last in the column; their two signals are passed on unchanged,
// so an owner connects to this view alone.
MissionRunView::MissionRunView(MissionLogRows::Words words, QWidget* parent)
    : QWidget(parent)
    , m_rows(new MissionLogRows)
{
    auto* layout = bareColumn(this, 0);
    m_rows->setWords(std::move(words));
    m_rows->hide();
    layout->addWidget(m_rows);
    connect(m_rows, &MissionLogRows::groupToggled, this, &MissionRunView::groupToggled);
    connect(m_rows, &MissionLogRows::replyFoldToggled, this, &MissionRunView::replyFoldToggled);
}

void MissionRunView::setRun(const MissionRun& run, const Look& look)
{
    QList<MissionLog::Row> rows;
    // The reply shown elsewhere is left out of the rows only. The summary below is made from
    // run.rows, so it still covers the whole run.
    for (const MissionLog::Row& row : run.rows)
        if (MissionLog::rowId(row) != look.hiddenReply)
            rows.append(row);
    const QString summary = look.open ? QString() : MissionRun::summary(run.rows);
    // The key holds what the head shows. The null character keeps neighbouring fields apart:
    // without it "ab", "c" and "a", "bc" would give the same key. The summary stays empty while
    // open, so new rows don't rebuild the card and lose a text selection in it. Even with empty
    // fields the key isn't empty, so the first call builds a head.
    const QString head = QStringList{look.open ? QStringLiteral("open") : QStringLiteral("folded"), run.text, run.verb,
        look.login, look.when, summary}
                             .join(QChar(0));
    auto* column = static_cast<QVBoxLayout*>(layout());
    ListRowMarks::setText(this, markdownOneLine(run.text, ChatLineRow::oneLineLimit));
    if (head != m_head) {
        m_head = head;
        for (QWidget* old : {m_card, static_cast<QWidget*>(m_folded)}) {
            if (!old)
                continue;
            column->removeWidget(old);
            // The old head lives on until the event loop deletes it. Without their names, it and
            // its direct children can't be found by name in place of the new ones.
            old->setObjectName(QString());
            for (QObject* child : old->children())
                child->setObjectName(QString());
            old->hide();
            // The click that led here may come from this very head, so it must not be destroyed
            // before its signal has returned.
            old->deleteLater();
        }
        m_card = nullptr;
        m_folded = nullptr;
        if (look.open) {
            m_card = new RunMessageCard(run.text, run.verb, you(look.login, look.when), [this] { Q_EMIT toggled(); });
            // Index 0 keeps the head above the rows, which are already in the column.
            column->insertWidget(0, m_card);
        } else {
            m_folded = new ChatLineRow({.chat = you(look.login, look.when),
                .parts = {{run.verb, Palette::faint},
                    {markdownOneLine(run.text, ChatLineRow::oneLineLimit), Palette::soft}},
                .trailing = summary});
            m_folded->setObjectName(QStringLiteral("foldedRun"));
            m_folded->setClick([this] { Q_EMIT toggled(); });
            attachTip(m_folded, QStringLiteral("Show what happened"));
            column->insertWidget(0, m_folded);
        }
    }
    m_open = look.open;
    column->setContentsMargins(0, 0, 0, m_open ? afterOpenRun : 0);
    if (m_open) {
        m_rows->setRows(rows, look.folded);
        m_rows->show();
    } else {
        // A folded run holds no rows; they are set afresh from the run when it opens.
        m_rows->setRows({});
        m_rows->hide();
    }
}
