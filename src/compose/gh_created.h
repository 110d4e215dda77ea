#pragma once

#include "github/json_codec.h"

// The reply of a create request: the new issue's or pull request's number.
struct GHCreated {
    qint64 number = 0;

    static constexpr auto jsonFields() { return std::tuple{jsonField<"number">(&GHCreated::number)}; }
};
