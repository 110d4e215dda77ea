#pragma once

#include "model/section_gate.h"

#include <QStringList>

// Remote feature switches a test sets: read or not, and the keys that are off.
class TestSectionSwitches final : public SectionSwitches {
public:
    bool hasRead() const override { return read; }
    bool isKeyOff(const QString& key) const override { return off.contains(key); }

    bool read = false;
    QStringList off;
};
