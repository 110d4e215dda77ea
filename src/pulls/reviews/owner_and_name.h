#pragma once

#include <QString>

#include <optional>
#include <utility>

// The owner and name of "owner/name" for the GraphQL reads, empty pieces
// dropped ("owner//name" still gives both); none unless exactly two pieces
// remain. The pieces travel as query variables, never inside the text.
std::optional<std::pair<QString, QString>> ownerAndName(const QString& fullName);
