#pragma once

#include "model/section_gate.h"

#include <QMap>
#include <QStringList>

// Remote feature switches a test sets: read or not, the keys that are off and their notes.
class TestSectionSwitches final : public SectionSwitches {
public:
    bool hasRead() const override { return read; }
    bool isKeyOff(const QString& key) const override { return off.contains(key); }
    std::optional<QString> note(const QString& key) const override
    {
        return notes.contains(key) ? std::optional(notes.value(key)) : std::nullopt;
    }

    bool read = false;
    QStringList off;
    QMap<QString, QString> notes;
};
