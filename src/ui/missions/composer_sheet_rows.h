#pragma once

#include <QWidget>

class ComposerField;
class ComposerState;
class QVBoxLayout;

// The new-mission sheet's composer rows: the input row ("›", the field,
// "esc"), the quote notice, START FROM with one row per start choice, and
// the pickers row ending in the Run button. Rebuilds the start rows only
// when the choices or the chosen one change. GUI thread only.
class ComposerSheetRows : public QWidget {
    Q_OBJECT
public:
    explicit ComposerSheetRows(ComposerState& state, QWidget* parent = nullptr);

    ComposerField* field() const { return m_field; }
    // The Run button (under the confirmation anchor "run-mission").
    QWidget* runButton() const { return m_run; }
    // The start rows as drawn, top to bottom.
    QList<QWidget*> startRows() const { return m_startRows; }
    // The repository part: the picker for a fresh start, else the plain name.
    QWidget* repoPicker() const { return m_repoPicker; }
    QWidget* repoName() const { return m_repoName; }
    QWidget* modelPicker() const { return m_model; }
    QWidget* planSwitch() const { return m_plan; }

private:
    void follow();
    void rebuildStarts();

    ComposerState& m_state;
    ComposerField* m_field;
    QVBoxLayout* m_startColumn;
    QList<QWidget*> m_startRows;
    QString m_startsShown;
    QWidget* m_repoPicker;
    QWidget* m_repoName;
    QWidget* m_modelGroup;
    QWidget* m_model;
    QWidget* m_plan;
    QWidget* m_planGap;
    QWidget* m_run;
};
