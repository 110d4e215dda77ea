#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

class KitLabel;

// The one-line headers that open the blocks of the repository screens: 28
// points high with 10 below, the leading texts at the left and a caller's
// controls at the right end. GUI thread only.

// An upper-case title with an optional short detail after it.
class TabHeader : public QWidget {
    Q_OBJECT
public:
    TabHeader(const QString& title, std::optional<QString> detail = std::nullopt, QWidget* trailing = nullptr,
        QWidget* parent = nullptr);

    // Shows `detail` after the title, or none.
    void setDetail(const std::optional<QString>& detail);

private:
    KitLabel* m_detail;
};

// One level of a breadcrumb trail; a level that can be returned to has an action.
struct CrumbStep {
    QString title;
    std::function<void()> action;
    // A name that is no word, such as a commit's hash, keeps its letters'
    // case; the other levels read in upper case.
    bool keepCase = false;
};

// A breadcrumb trail instead of a title: each level with an action is a link,
// the level before the last also answers Escape; other levels are plain text,
// shortened in the middle when the line is too narrow.
class CrumbHeader : public QWidget {
    Q_OBJECT
public:
    CrumbHeader(const QList<CrumbStep>& steps, std::optional<QString> detail = std::nullopt,
        QWidget* trailing = nullptr, QWidget* parent = nullptr);
};

// A link of the trail: dim and underlined under the pointer, with the tip
// "Back to <level>".
class CrumbLink : public QAbstractButton {
    Q_OBJECT
public:
    CrumbLink(const QString& title, bool escape, std::function<void()> action, QWidget* parent = nullptr);

    bool answersEscape() const { return m_escape; }
    bool hovered() const { return m_hover; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_escape;
    bool m_hover = false;
};

// The header's chip button of a glyph and a few words, such as "↗ web".
QAbstractButton* headerLink(
    const QString& title, const QString& glyph, std::function<void()> action, QWidget* parent = nullptr);
