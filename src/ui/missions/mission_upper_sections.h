#pragma once

#include <QPointer>
#include <QWidget>

class MissionFace;
class QLabel;
class WrapBox;

// The top of a mission's column, 18 points apart: its title (the one text in
// the proportional face, at most two lines, selectable) and its facts,
// wrapped: repository, branch into its base, agent, model when one is set,
// and when it first started. GUI thread only.
class MissionUpperSections : public QWidget {
    Q_OBJECT
public:
    explicit MissionUpperSections(MissionFace* mission, QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    WrapBox* facts() const { return m_facts; }
    // The facts' labels and shown values, in order, for tests.
    QList<QPair<QString, QString>> shownFacts() const;

private:
    void rebuild();

    QPointer<MissionFace> m_mission;
    QLabel* m_title;
    WrapBox* m_facts = nullptr;
    QString m_key; // what the facts were built from
    QList<QPair<QString, QString>> m_shown;
};
