#pragma once

#include "workflows/workflow_input.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

// The values of one manual start's inputs, made fresh for each confirmation
// card and shared by its content, its enabled test and its action. Every
// value is text: a switch holds "true" or "false", a choice the chosen
// option, anything else what was typed. GUI thread only.
class WorkflowForm final : public QObject {
    Q_OBJECT
public:
    // Each input starts at its default (also an empty one); else "false" for a
    // boolean, the first option of a choice, or empty text. One value per
    // name: of two inputs with the same name, the later one's start wins.
    explicit WorkflowForm(QList<WorkflowInput> inputs, QObject* parent = nullptr);

    const QList<WorkflowInput>& inputs() const { return m_inputs; }
    const QMap<QString, QString>& values() const { return m_values; }
    // Empty for a name the form doesn't hold.
    QString value(const QString& name) const { return m_values.value(name); }
    void setValue(const QString& name, const QString& value);

    // Every required input holds more than spaces and tabs.
    bool requiredFilled() const;
    // The start request's "inputs": every value that isn't empty, and the
    // required ones whatever they hold, untrimmed and unconverted.
    QMap<QString, QString> dispatchInputs() const;

    // A choice's options stand in a row when there are at most 3 and none is
    // longer than 10 characters; otherwise in a column.
    static bool choicesInRow(const QStringList& options);

Q_SIGNALS:
    void valuesChanged();

private:
    bool isRequired(const QString& name) const;

    QList<WorkflowInput> m_inputs;
    QMap<QString, QString> m_values;
};
