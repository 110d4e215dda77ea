#pragma once

#include "pulls/writes/suggestion.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct DiffMetrics;
class StyledButton;

// A suggested change of a review comment as a tiny diff: the lines it
// replaces as removed rows, the lines it proposes as added rows, under a
// header that says which kind of suggestion it is and, when the owner gives
// an `apply`, a "commit suggestion" button. The button only calls `apply`,
// which asks for confirmation and commits; it is registered under `anchor`
// so that the confirmation card opens beside it. The code is coloured and
// wraps as in the diff.
//
// GUI thread only.
class SuggestedChangeView : public QWidget {
    Q_OBJECT
public:
    // One line of the little diff. Rows are told apart by position, so equal
    // lines are fine.
    struct Row {
        bool removed = false;
        QString code; // without one trailing carriage return
        friend bool operator==(const Row&, const Row&) = default;
    };

    SuggestedChangeView(Suggestion suggestion, std::optional<QStringList> original, std::function<void()> apply,
        QString anchor, QWidget* parent = nullptr);
    ~SuggestedChangeView() override;

    // The removed rows of `original` (none when absent), then the added rows
    // of the suggestion.
    static QList<Row> rows(const Suggestion& suggestion, const std::optional<QStringList>& original);
    // "suggests deleting" for an empty suggestion, else "suggested change".
    static QString title(const Suggestion& suggestion);

    StyledButton* commitButton() const { return m_commit; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Line;

    void build();
    double layout(double width) const;

    Suggestion m_suggestion;
    std::optional<QStringList> m_original;
    std::unique_ptr<DiffMetrics> m_metrics;
    std::vector<std::unique_ptr<Line>> m_lines;
    StyledButton* m_commit = nullptr;
    mutable double m_laidWidth = -1;
    mutable double m_laidHeight = 0;
    mutable double m_headerHeight = 0;
};
