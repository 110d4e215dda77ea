/*
 * Shows a mission's log as a column of widgets and updates it by difference. setRows pairs each
 * row with its id, time label and fold, compares that with what m_shown holds from the last call,
 * and keeps the widget where nothing differs. Other widgets leave the column and die later, while
 * make builds new ones according to the row's variant. Clicks leave as signals carrying an id, so
 * a step group opens or folds only when a later setRows brings a changed row.
 */
#include "ui/missions/mission_log_rows.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/missions/chat_line_row.h"
#include "ui/missions/mission_line_row.h"
#include "ui/missions/mission_said_row.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>

namespace {

class PromptRow : public QWidget {
public:
    explicit PromptRow(const MissionLine& line)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(Spacing::loose, 9, Spacing::loose, 9);
        layout->setSpacing(Spacing::base);
        // Top alignment keeps the sign beside the first line when the words wrap over several.
        layout->addWidget(new KitLabel(QStringLiteral("›"),
                              {.size = TypeScale::primary.size, .weight = QFont::Medium, .colour = Palette::text}),
            0, Qt::AlignTop);
        auto* words = new KitLabel(line.text, {.size = TypeScale::primary.size, .colour = Palette::text});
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

// Decides whether a widget may be kept. A field that a row draws has to be compared here, or the
// kept widget goes on showing the old value.
bool sameLine(const MissionLine& a, const MissionLine& b)
{
    return a.id == b.id && a.at == b.at && a.text == b.text && a.kind == b.kind && a.plain == b.plain;
}

bool sameLines(const QList<MissionLine>& a, const QList<MissionLine>& b)
{
    // With both ends given, lists of different length are unequal and neither is read past its
    // end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameLine);
}

bool sameRow(const MissionLog::Row& a, const MissionLog::Row& b)
{
    // Once the indexes match, b holds the same alternative as a, so each std::get on b below
    // succeeds.
    if (a.index() != b.index())
        return false;
    if (const auto* prompt = std::get_if<MissionLog::Prompt>(&a))
        return sameLine(prompt->line, std::get<MissionLog::Prompt>(b).line);
    if (const auto* steps = std::get_if<MissionLog::Steps>(&a)) {
        const auto& other = std::get<MissionLog::Steps>(b);
        // The open state counts because make picks the row's tip by it.
        return steps->open == other.open && sameLines(steps->lines, other.lines);
    }
    if (const auto* single = std::get_if<MissionLog::Single>(&a)) {
        const auto& other = std::get<MissionLog::Single>(b);
        return single->nested == other.nested && sameLine(single->line, other.line);
    }
    // What is none of the three kinds above is taken as Said; std::get throws if it is anything
    // else.
    const auto& said = std::get<MissionLog::Said>(a);
    const auto& other = std::get<MissionLog::Said>(b);
    return said.who == other.who && said.answered == other.answered && sameLines(said.lines, other.lines);
}

ChatRowLook quietLook(const QString& when)
{
    ChatRowLook look;
    look.quiet = true;
    look.when = when;
    return look;
}

}

bool MissionLogRows::Shown::sameAs(const Shown& other) const
{
    // The widget is left out: the new entry has none yet when it is compared.
    return id == other.id && when == other.when && folded == other.folded && sameRow(row, other.row);
}

MissionLogRows::MissionLogRows(QWidget* parent)
    : QWidget(parent)
    , m_words{[](const QDateTime&) { return QString(); },
          [](const std::optional<QString>& who) { return who.value_or(QStringLiteral("agent")); }}
{
    // setRows casts layout() to a QVBoxLayout, so the layout set up here has to stay one.
    bareColumn(this, 0);
}

void MissionLogRows::setWords(Words words) { m_words = std::move(words); }

// Passes no parent to the new widget; it gets one when setRows inserts it into the column. A step
// group needs at least one line, as its first line's id names it.
QWidget* MissionLogRows::make(const Shown& shown)
{
    if (const auto* prompt = std::get_if<MissionLog::Prompt>(&shown.row))
        return new PromptRow(prompt->line);
    if (const auto* steps = std::get_if<MissionLog::Steps>(&shown.row)) {
        const MissionLog::Summary summary = MissionLog::stepsSummary(steps->lines);
        auto* row = new ChatLineRow({.chat = quietLook(shown.when),
            .parts = {{summary.title, Palette::dim}, {summary.detail, Palette::faint}}});
        // Copied, because the click comes long after the `shown` reference has gone.
        const QUuid first = steps->lines.first().id;
        row->setClick([this, first] { Q_EMIT groupToggled(first); });
        attachTip(row, steps->open ? QStringLiteral("Fold the steps") : QStringLiteral("Show every step"));
        return row;
    }
    if (const auto* single = std::get_if<MissionLog::Single>(&shown.row))
        return new MissionLineRow(single->line, single->nested, quietLook(shown.when));
    const auto& said = std::get<MissionLog::Said>(shown.row);
    ChatRowLook look;
    look.login = m_words.speaker(said.who);
    look.name = look.login;
    look.when = shown.when;
    auto* row = new MissionSaidRow(said, look, shown.folded);
    const QString id = shown.id;
    connect(row, &MissionSaidRow::foldToggled, this, [this, id] { Q_EMIT replyFoldToggled(id); });
    return row;
}

void MissionLogRows::setRows(const QList<MissionLog::Row>& rows, const QSet<QString>& folded)
{
    QList<Shown> next;
    next.reserve(rows.size());
    for (const MissionLog::Row& row : rows) {
        const QString id = MissionLog::rowId(row);
        // A row has either `lines` or a single `line`; a group takes the time label of its first
        // line, so `lines` must not be empty.
        const MissionLine& first = std::visit(
            [](const auto& r) -> const MissionLine& {
                if constexpr (requires { r.lines; })
                    return r.lines.first();
                else
                    return r.line;
            },
            row);
        next.append(Shown{id, row, m_words.when(first.at), folded.contains(id), nullptr});
    }
    // Rows are keyed by id: a kept row may move, as when a group opens above it.
    QHash<QString, qsizetype> places;
    // Ids have to be distinct within a list, as both hashes hold one entry per id.
    for (qsizetype i = 0; i < next.size(); ++i)
        places.insert(next[i].id, i);
    QHash<QString, QWidget*> kept;
    // Going from a, b, c to a, c, d with a and c unchanged, a and c are kept, b is dropped and d
    // is made.
    for (const Shown& was : std::as_const(m_shown)) {
        const qsizetype place = places.value(was.id, -1);
        if (place >= 0 && next[place].sameAs(was))
            kept.insert(was.id, was.widget);
    }
    auto* column = static_cast<QVBoxLayout*>(layout());
    for (const Shown& was : std::as_const(m_shown)) {
        if (kept.value(was.id) == was.widget)
            continue;
        column->removeWidget(was.widget);
        // The old widget outlives this call, so it gives up its name before a new row takes the
        // same id. It is not deleted at once because its own click may have led here.
        was.widget->setObjectName(QString());
        was.widget->hide();
        was.widget->deleteLater();
    }
    m_made = 0;
    for (qsizetype i = 0; i < next.size(); ++i) {
        Shown& shown = next[i];
        shown.widget = kept.value(shown.id);
        if (!shown.widget) {
            shown.widget = make(shown);
            shown.widget->setObjectName(shown.id);
            ++m_made;
        }
        // Places before i are already final. With a, b kept and a, n, b wanted, inserting n at 1
        // pushes b to 2, so b needs no move.
        if (column->indexOf(shown.widget) != i) {
            column->removeWidget(shown.widget);
            column->insertWidget(int(i), shown.widget);
        }
        shown.widget->show();
    }
    m_shown = std::move(next);
}

QStringList MissionLogRows::rowIds() const
{
    QStringList ids;
    for (const Shown& shown : m_shown)
        ids.append(shown.id);
    return ids;
}
