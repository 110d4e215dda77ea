#pragma once

#include <QWidget>

class KitLabel;

// The head of a section of a mission page: a rule across the column, then
// 18 points lower the title in muted capitals and, when there is one, a
// detail in grey. GUI thread only.
class MissionSectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit MissionSectionHeader(const QString& title, QWidget* parent = nullptr);

    void setDetail(const QString& detail);
    QString detail() const;

private:
    KitLabel* m_detail;
};
