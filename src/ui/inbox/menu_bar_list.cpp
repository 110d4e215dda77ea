#include "ui/inbox/menu_bar_list.h"

#include "core/character_count.h"
#include "inbox/inbox.h"
#include "inbox/relative_time.h"
#include "inbox/senders.h"
#include "inbox/waiting_order.h"
#include "model/repositories.h"
#include "model/session.h"
#include "pulls/diff/condensed_title.h"
#include "ui/kit/bind.h"
#include "ui/kit/fonts.h"
#include "ui/kit/list_header.h"
#include "ui/kit/palette.h"
#include "ui/kit/spinner.h"
#include "ui/kit/surfaces.h"

#include <QBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QToolTip>

namespace {

constexpr int rowHeight = 28;
constexpr int bodySide = 8;
constexpr int bodyBottom = 12;
constexpr int tagWidth = 38;
constexpr int repoWidth = 92;

struct ReasonLook {
    QString tag;
    QColor colour;
    QString words;
};

ReasonLook reasonLook(InboxReason reason)
{
    switch (reason) {
    case InboxReason::changesRequested:
        return {QStringLiteral("fix"), Palette::danger, QStringLiteral("changes requested")};
    case InboxReason::checksFailed:
        return {QStringLiteral("red"), Palette::danger, QStringLiteral("checks failing")};
    case InboxReason::reviewRequested:
        return {QStringLiteral("rev"), Palette::bright, QStringLiteral("review requested")};
    case InboxReason::readyToMerge:
        return {QStringLiteral("go"), Palette::good, QStringLiteral("ready to merge")};
    case InboxReason::agentPR:
        return {QStringLiteral("ai"), Palette::bright, QStringLiteral("from a mission")};
    case InboxReason::assigned:
        return {QStringLiteral("asg"), Palette::dim, QStringLiteral("assigned")};
    case InboxReason::mentioned:
        return {QStringLiteral("@"), Palette::dim, QStringLiteral("mentioned")};
    case InboxReason::inYourRepo:
        break;
    }
    return {QStringLiteral("new"), Palette::dim, QStringLiteral("new")};
}

// A name of 12 characters or more: its first 6, "…" and its last 4.
QString shortRepoName(const QString& name)
{
    if (characterCount(name) < 12)
        return name;
    QList<qsizetype> bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        bounds << at;
    return name.left(bounds[5]) + QStringLiteral("…") + name.mid(bounds[bounds.size() - 5]);
}

QFont headingFont()
{
    QFont font = monoFont(11, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    return font;
}

// A painted widget whose parts light up under the pointer, one at a time.
class HoveredPart : public QWidget {
public:
    using QWidget::QWidget;

protected:
    int hovered() const { return m_hover; }

    // Lights the part at `index` (none for -1), with the hand over it.
    void hover(int index)
    {
        setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (index != m_hover) {
            m_hover = index;
            update();
        }
    }

    void leaveEvent(QEvent*) override
    {
        m_hover = -1;
        update();
    }

private:
    int m_hover = -1;
};

}

// The body: one painted line per heading, row, or state line.
class MenuBarList::Body : public HoveredPart {
public:
    struct Line {
        enum class Kind { notReady, empty, heading, row, more };
        Kind kind;
        int top = 0;
        int height = 0;
        QString text;          // heading word, not-ready text, more count
        std::optional<int> botCount;
        InboxItem item;
    };

    explicit Body(QWidget* parent)
        : HoveredPart(parent)
    {
        setMouseTracking(true);
        followTextSize(this);
    }

    void setLines(QList<Line> lines, QDateTime now, std::function<void(const InboxItem&)> open, std::function<void()> more)
    {
        m_lines = std::move(lines);
        m_now = std::move(now);
        m_open = std::move(open);
        m_more = std::move(more);
        hover(-1);
        setFixedHeight(m_lines.isEmpty() ? 0 : m_lines.last().top + m_lines.last().height + bodyBottom);
        update();
    }

    const QList<Line>& lines() const { return m_lines; }
    const QDateTime& now() const { return m_now; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (qsizetype i = 0; i < m_lines.size(); ++i)
            paintLine(painter, m_lines[i], i == hovered());
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const int index = lineAt(event->position().toPoint());
        const bool clickable = index >= 0 && (m_lines[index].kind == Line::Kind::row || m_lines[index].kind == Line::Kind::more);
        hover(clickable ? index : -1);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const int index = lineAt(event->position().toPoint());
        if (event->button() != Qt::LeftButton || index < 0)
            return;
        const Line line = m_lines[index];
        if (line.kind == Line::Kind::row && m_open)
            m_open(line.item);
        else if (line.kind == Line::Kind::more && m_more)
            m_more();
    }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const int index = lineAt(help->pos());
            if (index >= 0 && m_lines[index].kind == Line::Kind::row) {
                const InboxItem& item = m_lines[index].item;
                QToolTip::showText(help->globalPos(), item.item.title + QStringLiteral("\n#") + QString::number(item.item.number)
                    + QStringLiteral(" · ") + reasonLook(item.reason).words, this);
            } else {
                QToolTip::hideText();
            }
            return true;
        }
        return QWidget::event(event);
    }

private:
    int lineAt(QPoint point) const
    {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (point.y() >= m_lines[i].top && point.y() < m_lines[i].top + m_lines[i].height)
                return int(i);
        }
        return -1;
    }

    void paintLine(QPainter& painter, const Line& line, bool hover) const
    {
        const QRect frame(bodySide, line.top, width() - 2 * bodySide, line.height);
        switch (line.kind) {
        case Line::Kind::notReady:
            painter.setFont(monoFont(12));
            painter.setPen(Palette::faint);
            painter.drawText(frame, Qt::AlignCenter, line.text);
            break;
        case Line::Kind::empty: {
            painter.setFont(monoFont(12.5));
            const QFontMetricsF metrics(painter.font());
            const double baseline = frame.top() + (frame.height() - metrics.height()) / 2 + metrics.ascent();
            painter.setPen(Palette::good);
            painter.drawText(QPointF(frame.left() + bodySide, baseline), QStringLiteral("✓"));
            painter.setPen(Palette::dim);
            painter.drawText(QPointF(frame.left() + bodySide + metrics.horizontalAdvance(QStringLiteral("✓")) + 10, baseline),
                QStringLiteral("nothing waiting on you"));
            break;
        }
        case Line::Kind::heading: {
            const QFont font = headingFont();
            const QFontMetricsF metrics(font);
            const double baseline = frame.bottom() + 1 - 4 - metrics.descent();
            const QString word = line.text.toUpper();
            painter.setFont(font);
            painter.setPen(Palette::faint);
            painter.drawText(QPointF(frame.left() + bodySide, baseline), word);
            if (line.botCount) {
                painter.setFont(monoFont(11, QFont::Medium));
                painter.setPen(Palette::dim);
                painter.drawText(QPointF(frame.left() + bodySide + metrics.horizontalAdvance(word) + 8, baseline),
                    QString::number(*line.botCount));
            }
            break;
        }
        case Line::Kind::row: {
            Surfaces::rowSelection(painter, frame, hover);
            const QFont font = monoFont(12.5);
            const QFontMetricsF metrics(font);
            painter.setFont(font);
            const double baseline = frame.top() + (frame.height() - metrics.height()) / 2 + metrics.ascent();
            const ReasonLook look = reasonLook(line.item.reason);
            double x = frame.left() + 12;
            const double right = frame.right() + 1 - 8;
            painter.setPen(look.colour);
            painter.drawText(QPointF(x, baseline), look.tag);
            x += tagWidth;
            painter.setPen(Palette::faint);
            painter.drawText(QPointF(x, baseline), metrics.elidedText(shortRepoName(line.item.item.repoName()), Qt::ElideRight, repoWidth));
            x += repoWidth;
            const QString age = relativeTimeShort(line.item.item.updated, m_now);
            const double ageWidth = age.isEmpty() ? 0 : metrics.horizontalAdvance(age);
            painter.drawText(QPointF(right - ageWidth, baseline), age);
            painter.setPen(hover ? Palette::bright : Palette::soft);
            painter.drawText(QPointF(x, baseline),
                metrics.elidedText(condensedTitle(line.item.item.title), Qt::ElideRight, std::max(0.0, right - ageWidth - 10 - x)));
            break;
        }
        case Line::Kind::more: {
            Surfaces::rowSelection(painter, frame, false);
            painter.setFont(monoFont(12));
            const QRect inner = frame.adjusted(bodySide, 0, -bodySide, 0);
            painter.setPen(Palette::dim);
            painter.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, line.text + QStringLiteral(" more in Quillmore"));
            painter.setPen(Palette::faint);
            painter.drawText(inner, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("→"));
            break;
        }
        }
    }

    QList<Line> m_lines;
    QDateTime m_now;
    std::function<void(const InboxItem&)> m_open;
    std::function<void()> m_more;
};

// The footer of four keys, the last pushed to the right edge.
class MenuBarList::Footer : public HoveredPart {
public:
    struct Key {
        QString cap;
        QString label;
        std::function<void()> action;
        QRect frame;
    };

    Footer(QList<Key> keys, QWidget* parent)
        : HoveredPart(parent)
        , m_keys(std::move(keys))
    {
        setFixedHeight(40);
        setMouseTracking(true);
        followTextSize(this);
    }

    QRect frameOf(const QString& label)
    {
        layoutKeys();
        for (const Key& key : std::as_const(m_keys)) {
            if (key.label == label)
                return key.frame;
        }
        return {};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        layoutKeys();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(0, 0, width(), 1), Palette::rule);
        const QFont capFont = monoFont(10.5, QFont::Medium);
        const QFont labelFont = monoFont(11.5);
        for (qsizetype i = 0; i < m_keys.size(); ++i) {
            const Key& key = m_keys[i];
            const bool lit = i == hovered();
            const QRectF face = capFace(key);
            Surfaces::fill(painter, face, 5, Palette::white(0.05));
            painter.setFont(capFont);
            painter.setPen(lit ? Palette::bright : Palette::dim);
            painter.drawText(face, Qt::AlignCenter, key.cap);
            painter.setFont(labelFont);
            painter.setPen(lit ? Palette::bright : Palette::faint);
            painter.drawText(QRectF(face.right() + 7, key.frame.top(), key.frame.right() - face.right() - 7 + 1, key.frame.height()),
                Qt::AlignVCenter | Qt::AlignLeft, key.label);
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        hover(keyAt(event->position().toPoint()));
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const int index = keyAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && index >= 0) {
            const std::function<void()> action = m_keys[index].action;
            if (action)
                action();
        }
    }

private:
    QRectF capFace(const Key& key) const
    {
        const double width = std::max(20.0, QFontMetricsF(monoFont(10.5, QFont::Medium)).horizontalAdvance(key.cap) + 10);
        return QRectF(key.frame.left(), (height() - 20) / 2.0, width, 20);
    }

    void layoutKeys()
    {
        const QFontMetricsF labels(monoFont(11.5));
        int x = 16;
        for (qsizetype i = 0; i < m_keys.size(); ++i) {
            Key& key = m_keys[i];
            const double capWidth = std::max(20.0, QFontMetricsF(monoFont(10.5, QFont::Medium)).horizontalAdvance(key.cap) + 10);
            const int width = int(std::ceil(capWidth + 7 + labels.horizontalAdvance(key.label)));
            if (i == m_keys.size() - 1)
                x = std::max(x, this->width() - 16 - width);
            key.frame = QRect(x, 0, width, height());
            x += width + 16;
        }
    }

    int keyAt(QPoint point)
    {
        layoutKeys();
        for (qsizetype i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i].frame.contains(point))
                return int(i);
        }
        return -1;
    }

    QList<Key> m_keys;
};

MenuBarList::MenuBarList(Inbox& inbox, Session& session, Repositories& repositories, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_inbox(inbox)
    , m_session(session)
    , m_repositories(repositories)
    , m_actions(std::move(actions))
    , m_now([] { return QDateTime::currentDateTime(); })
    , m_spinner(new Spinner)
{
    setFocusPolicy(Qt::StrongFocus);
    m_spinner->setFont(monoFont(11));
    QPalette spinnerColours = m_spinner->palette();
    spinnerColours.setColor(QPalette::WindowText, Palette::faint);
    m_spinner->setPalette(spinnerColours);
    m_header = new ListHeader({QStringLiteral("Inbox")}, m_spinner);
    m_body = new Body(this);
    m_footer = new Footer({{QStringLiteral("↵"), QStringLiteral("open"), [this] { m_actions.bringWindow(); }, {}},
                              {QStringLiteral("⌕"), QStringLiteral("search"), [this] { m_actions.search(); }, {}},
                              {QStringLiteral("r"), QStringLiteral("refresh"), [this] { m_actions.refresh(); }, {}},
                              {QStringLiteral("Ctrl+Q"), QStringLiteral("quit"), [this] { m_actions.quit(); }, {}}},
        this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(8, 0, 8, 0);
    headerRow->addWidget(m_header);
    column->addLayout(headerRow);
    column->addWidget(m_body);
    column->addStretch(1);
    column->addWidget(m_footer);

    bind(this, &m_inbox, &Inbox::everywhereLoadedChanged, [this] { rebuild(); });
    connect(&m_inbox, &Inbox::sendersChanged, this, &MenuBarList::rebuild);
    connect(&m_session, &Session::meChanged, this, &MenuBarList::rebuild);
    bind(this, &m_repositories, &Repositories::refreshingChanged, [this] { m_spinner->setVisible(m_repositories.refreshing()); });
}

void MenuBarList::setItems(const QList<InboxItem>& items)
{
    m_items = items;
    rebuild();
}

void MenuBarList::setNow(std::function<QDateTime()> now)
{
    m_now = std::move(now);
    rebuild();
}

void MenuBarList::rebuild()
{
    const Senders& senders = m_inbox.senders();
    const bool loaded = m_inbox.everywhereLoaded();
    int people = 0;
    int bots = 0;
    for (const InboxItem& item : std::as_const(m_items))
        ++(isBotLogin(item.item.author, senders) ? bots : people);

    ListHeader::Content content;
    content.title = QStringLiteral("Inbox");
    content.count = loaded ? std::optional<int>(people) : std::nullopt;
    content.word = loaded ? QStringLiteral("waiting") : QStringLiteral("loading");
    if (bots > 0)
        content.note = QString::number(bots) + (bots == 1 ? QStringLiteral(" bot") : QStringLiteral(" bots"));
    content.highlight = people > 0;
    m_headerContent = content;
    m_header->setContent(content);

    using Line = Body::Line;
    QList<Line> lines;
    const QDateTime now = m_now();
    const QFontMetricsF heading(headingFont());
    int y = 0;
    auto add = [&](Line line, int above) {
        line.top = y + above;
        y = line.top + line.height + 1;
        lines << std::move(line);
    };
    if (!loaded || !m_session.me()) {
        add({Line::Kind::notReady, 0, int(std::ceil(QFontMetricsF(monoFont(12)).height())) + 36,
                m_session.me() ? QStringLiteral("checking what's waiting…") : QStringLiteral("connecting to GitHub…")},
            0);
    } else if (m_items.isEmpty()) {
        add({Line::Kind::empty, 0, 34}, 0);
    } else {
        const qsizetype shown = std::min<qsizetype>(maxRows, m_items.size());
        int shownBots = 0;
        for (qsizetype i = 0; i < shown; ++i)
            shownBots += isBotLogin(m_items[i].item.author, senders) ? 1 : 0;
        QString previous;
        for (qsizetype i = 0; i < shown; ++i) {
            const InboxItem& item = m_items[i];
            const bool bot = isBotLogin(item.item.author, senders);
            const QString group = inboxGroupName(item.item, now, true, senders);
            if (i == 0 || group != previous) {
                Line line {Line::Kind::heading, 0, int(std::ceil(heading.height())) + (i == 0 ? 4 : 12) + 4, group};
                if (bot)
                    line.botCount = shownBots;
                add(line, 0);
            }
            previous = group;
            Line row {Line::Kind::row, 0, rowHeight};
            row.item = item;
            add(row, 0);
        }
        if (m_items.size() > maxRows)
            add({Line::Kind::more, 0, rowHeight, QString::number(m_items.size() - maxRows)}, 0);
    }
    m_body->setLines(lines, now, m_actions.open, m_actions.showAll);
    updateGeometry();
}

QStringList MenuBarList::shownLines() const
{
    QStringList shown;
    for (const Body::Line& line : m_body->lines()) {
        switch (line.kind) {
        case Body::Line::Kind::notReady:
            shown << line.text;
            break;
        case Body::Line::Kind::empty:
            shown << QStringLiteral("✓ nothing waiting on you");
            break;
        case Body::Line::Kind::heading:
            shown << line.text.toUpper() + (line.botCount ? u' ' + QString::number(*line.botCount) : QString());
            break;
        case Body::Line::Kind::row:
            shown << QStringList {reasonLook(line.item.reason).tag, shortRepoName(line.item.item.repoName()),
                condensedTitle(line.item.item.title), relativeTimeShort(line.item.item.updated, m_body->now())}
                         .join(u' ');
            break;
        case Body::Line::Kind::more:
            shown << line.text + QStringLiteral(" more in Quillmore →");
            break;
        }
    }
    return shown;
}

QRect MenuBarList::rowFrame(int index) const
{
    int row = 0;
    for (const Body::Line& line : m_body->lines()) {
        if (line.kind == Body::Line::Kind::row && row++ == index)
            return QRect(m_body->mapTo(this, QPoint(bodySide, line.top)), QSize(m_body->width() - 2 * bodySide, line.height));
    }
    return {};
}

QRect MenuBarList::moreFrame() const
{
    for (const Body::Line& line : m_body->lines()) {
        if (line.kind == Body::Line::Kind::more)
            return QRect(m_body->mapTo(this, QPoint(bodySide, line.top)), QSize(m_body->width() - 2 * bodySide, line.height));
    }
    return {};
}

QRect MenuBarList::keyFrame(const QString& label) const
{
    const QRect frame = m_footer->frameOf(label);
    return QRect(m_footer->mapTo(this, frame.topLeft()), frame.size());
}

void MenuBarList::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        m_actions.bringWindow();
    } else if (event->key() == Qt::Key_R && mods == Qt::NoModifier) {
        m_actions.refresh();
    } else if (event->key() == Qt::Key_Q && mods == Qt::ControlModifier) {
        m_actions.quit();
    } else {
        QWidget::keyPressEvent(event);
    }
}
