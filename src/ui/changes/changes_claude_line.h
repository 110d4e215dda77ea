#pragma once

#include <QWidget>

class KitLabel;
class QVBoxLayout;

// Who says what in the Changes screen: the speaker's name in green, then a
// column of what they said, 10 points apart, aligned on the first line.
// 12.5-point type. GUI thread only.
class ChangesClaudeLine final : public QWidget {
    Q_OBJECT
public:
    explicit ChangesClaudeLine(const QString& name, QWidget* parent = nullptr);

    // The name every line of a review speaks under, whichever agent reviewed:
    // one voice for the summary, the file notes and the findings.
    static QString reviewVoice() { return QStringLiteral("claude"); }

    // Adds a view under the last; `align` keeps it at its natural width.
    void add(QWidget* view, Qt::Alignment align = {});
    KitLabel* name() const { return m_name; }

private:
    KitLabel* m_name;
    QVBoxLayout* m_column;
};
