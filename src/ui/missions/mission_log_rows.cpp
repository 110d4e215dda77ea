#include "ui/missions/mission_log_rows.h"

#include "ui/kit/fonts.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

using Kind = MissionLine::Kind;

constexpr int nestedIndent = 22;

// The colour and sign of a line shown on its own.
struct LineLook {
    QColor colour;
    QString sign;
};

LineLook lookOf(Kind kind)
{
    switch (kind) {
    case Kind::success: return {Palette::good, QStringLiteral("✓")};
    case Kind::error: return {Palette::danger, QStringLiteral("✕")};
    case Kind::step: return {Palette::dim, QStringLiteral("·")};
    case Kind::agent: return {Palette::soft, QString()};
    case Kind::prompt: return {Palette::text, QStringLiteral("›")};
    case Kind::output: return {Palette::dim, QString()};
    case Kind::outputError: return {Palette::faded(Palette::danger, 0.8), QString()};
    case Kind::info: return {Palette::faint, QString()};
    }
    return {Palette::dim, QString()};
}

// A text beside a fixed sign column.
QWidget* signedText(const QString& sign, const QString& text, const QColor& colour, double size, int indent)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(indent, 3, 0, 3);
    layout->setSpacing(8);
    auto* mark = new KitLabel(sign, {.size = size, .colour = colour});
    mark->setFixedWidth(12);
    layout->addWidget(mark, 0, Qt::AlignTop);
    // One line each: a long command or output line is cut, its row stays short.
    auto* words = new KitLabel(text, {.size = size, .colour = colour, .elide = Qt::ElideRight});
    words->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(words, 1, Qt::AlignTop);
    return row;
}

class PromptRow : public QWidget {
public:
    explicit PromptRow(const MissionLine& line)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 9, 12, 9);
        layout->setSpacing(8);
        layout->addWidget(new KitLabel(QStringLiteral("›"), {.size = 13, .weight = QFont::Medium, .colour = Palette::text}),
                          0, Qt::AlignTop);
        auto* words = new KitLabel(line.text, {.size = 13, .colour = Palette::text});
        words->setWordWrap(true);
        words->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(words, 1, Qt::AlignTop);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, rect(), 8, Palette::white(0.04));
    }
};

class StepsRow : public QWidget {
public:
    StepsRow(const MissionLog::Steps& steps, std::function<void()> toggle)
        : m_summary(MissionLog::stepsSummary(steps.lines))
        , m_open(steps.open)
        , m_toggle(std::move(toggle))
    {
        setFixedHeight(26);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(m_summary.title);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_hover)
            Surfaces::fill(painter, rect(), 6, Palette::white(0.03));
        Icons::paint(painter, QRectF(0, 0, 12, height()),
                     m_open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), 8, Palette::faint,
                     QFont::Bold);
        const QFont font = monoFont(12.5);
        painter.setFont(font);
        painter.setPen(Palette::soft);
        const QRectF text(20, 0, width() - 20, height());
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, m_summary.title);
        const double after = 20 + QFontMetricsF(font).horizontalAdvance(m_summary.title + QStringLiteral("   "));
        painter.setPen(Palette::faint);
        painter.drawText(QRectF(after, 0, width() - after, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         m_summary.detail);
    }
    void enterEvent(QEnterEvent*) override
    {
        m_hover = true;
        update();
    }
    void leaveEvent(QEvent*) override
    {
        m_hover = false;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_toggle();
    }

private:
    MissionLog::Summary m_summary;
    bool m_open;
    std::function<void()> m_toggle;
    bool m_hover = false;
};

QWidget* saidRow(const MissionLog::Said& said)
{
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(4);
    const QString who = said.who.value_or(QStringLiteral("agent"));
    layout->addWidget(new KitLabel(said.answered ? who : who + QStringLiteral(" · working"),
                                   {.size = 11, .colour = said.answered ? Palette::good : Palette::faint}));
    QStringList texts;
    for (const MissionLine& line : said.lines)
        texts.append(line.text);
    auto* words = new KitLabel(texts.join(QStringLiteral("\n\n")), {.size = 13, .colour = Palette::text});
    words->setWordWrap(true);
    layout->addWidget(words);
    return row;
}

}

MissionLogRows::MissionLogRows(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // Rows keep their own height; room left over stays below them.
    layout->addStretch(1);
}

void MissionLogRows::setRows(const QList<MissionLog::Row>& rows)
{
    for (QWidget* row : m_rows) {
        layout()->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    m_ids.clear();
    for (const MissionLog::Row& row : rows) {
        QWidget* shown = nullptr;
        if (const auto* prompt = std::get_if<MissionLog::Prompt>(&row)) {
            shown = new PromptRow(prompt->line);
        } else if (const auto* steps = std::get_if<MissionLog::Steps>(&row)) {
            const QUuid first = steps->lines.first().id;
            shown = new StepsRow(*steps, [this, first] { Q_EMIT groupToggled(first); });
        } else if (const auto* single = std::get_if<MissionLog::Single>(&row)) {
            const LineLook look = lookOf(single->line.kind);
            shown = signedText(look.sign, single->line.text, look.colour, 12.5, single->nested ? nestedIndent : 0);
        } else {
            shown = saidRow(std::get<MissionLog::Said>(row));
        }
        shown->setObjectName(MissionLog::rowId(row));
        auto* column = static_cast<QVBoxLayout*>(layout());
        column->insertWidget(column->count() - 1, shown);
        m_rows.append(shown);
        m_ids.append(MissionLog::rowId(row));
    }
}

QStringList MissionLogRows::rowIds() const { return m_ids; }
