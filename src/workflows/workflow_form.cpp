/*
 * Keeps one text value per input name: the constructor fills the map with starting values,
 * setValue changes an entry and signals it, and requiredFilled and dispatchInputs judge the map
 * against the declared inputs, which stay as they were given.
 */
#include "workflows/workflow_form.h"

#include "core/character_count.h"
#include "core/text_cutting.h"

#include <algorithm>

namespace {

QString initialValue(const WorkflowInput& input)
{
    if (input.defaultValue)
        return *input.defaultValue;
    if (input.type == u"boolean")
        return QStringLiteral("false");
    if (input.type == u"choice" && !input.options.isEmpty())
        return input.options.first();
    return QString();
}

}

WorkflowForm::WorkflowForm(QList<WorkflowInput> inputs, QObject* parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
{
    for (const WorkflowInput& input : std::as_const(m_inputs))
        m_values.insert(input.name, initialValue(input));
}

void WorkflowForm::setValue(const QString& name, const QString& value)
{
    // Looked up by iterator, because value() gives empty text for a missing name too; a new name
    // is stored even when its value is empty. Setting the value already held emits nothing.
    const auto found = m_values.constFind(name);
    if (found != m_values.cend() && *found == value)
        return;
    m_values.insert(name, value);
    Q_EMIT valuesChanged();
}

bool WorkflowForm::requiredFilled() const
{
    return std::none_of(m_inputs.cbegin(), m_inputs.cend(),
        [this](const WorkflowInput& input) { return input.required && trimBlanks(value(input.name)).isEmpty(); });
}

bool WorkflowForm::isRequired(const QString& name) const
{
    // The map has one entry per name, so among inputs with the same name one required declaration
    // is enough.
    return std::any_of(m_inputs.cbegin(), m_inputs.cend(),
        [&name](const WorkflowInput& input) { return input.required && input.name == name; });
}

QMap<QString, QString> WorkflowForm::dispatchInputs() const
{
    QMap<QString, QString> kept;
    for (auto entry = m_values.cbegin(); entry != m_values.cend(); ++entry) {
        if (!entry.value().isEmpty() || isRequired(entry.key()))
            kept.insert(entry.key(), entry.value());
    }
    return kept;
}

bool WorkflowForm::choicesInRow(const QStringList& options)
{
    // "production" has 10 characters and still fits in a row; one more makes a column. No options
    // at all also count as a row.
    return options.size() <= 3 && std::none_of(options.cbegin(), options.cend(), [](const QString& option) {
        return characterCount(option) > 10;
    });
}
