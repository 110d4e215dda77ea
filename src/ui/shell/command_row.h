#pragma once

#include <QWidget>

// A key cap, a label and a right-aligned detail on a faint rounded row, 30
// points high, brighter under the pointer; the detail stays on one line with
// at least 12 points before it. Callers wrap it in a button for its action.
// GUI thread only.
class CommandRow : public QWidget {
    Q_OBJECT
public:
    CommandRow(QString key, QString label, QString detail, QWidget* parent = nullptr);

    bool hovered() const { return m_hover; }
    // The detail as drawn at the row's width.
    QString shownDetail() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double detailRoom() const;

    QString m_key;
    QString m_label;
    QString m_detail;
    bool m_hover = false;
};
