#pragma once

#include <QString>
#include <QWidget>

class ChangeCountStat;
class KitLabel;
class QHBoxLayout;
class TipHover;

// The title of the file diff pane's header: "file", the status letter and
// the path (cut at its head, whole in its tip), "status" and the status
// words, and the line counts when there are any. Of three rows it shows the
// first that fits: the pieces 22 points apart, 14 apart, then without the
// status. GUI thread.
class ChangeDetailTitle final : public QWidget {
    Q_OBJECT
public:
    explicit ChangeDetailTitle(QWidget* parent = nullptr);

    void setContent(const QString& letter, const QString& path, const QString& status, qint64 adds, qint64 dels);

    bool showsStatus() const;
    bool showsCounts() const;
    int pieceSpacing() const;

    // The widest row, so the header offers the room to show it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    // The natural widths: the file piece, the counts (0 when hidden), and a
    // whole row with `gap` between its pieces, with or without the status.
    int fileWidth() const;
    int countsWidth() const;
    int rowWidth(int gap, bool status) const;

    KitLabel* m_letter;
    KitLabel* m_path;
    TipHover* m_pathTip;
    QWidget* m_status;
    KitLabel* m_statusWords;
    ChangeCountStat* m_counts;
    QHBoxLayout* m_row;
    QWidget* m_file;
};
