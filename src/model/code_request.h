#pragma once

#include "model/code_target.h"

#include <QString>
#include <QUuid>

// A request, held by the navigation, to show a CodeTarget of a repository in the
// code views. Each request made gets a new random id, so two requests for the
// same repository and target are never equal; a copy equals its original.
struct CodeRequest {
    QString repo; // full name, owner/name
    CodeTarget target;
    QUuid id = QUuid::createUuid();

    friend bool operator==(const CodeRequest&, const CodeRequest&) = default;
};
