#pragma once

#include "foundation/JsonError.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sorvan::json::testsupport {

// The error that `action` throws; a test failure when it throws none.
template<typename ErrorType, typename Action>
std::optional<ErrorType> errorOf(Action&& action)
{
    try {
        action();
    } catch (const ErrorType& error) {
        return error;
    }
    ADD_FAILURE() << "no error was thrown";
    return std::nullopt;
}

// Reads the parts of a JSON error as standard strings, for readable failures.
template<typename ErrorType>
std::string pathOf(const std::optional<ErrorType>& error)
{
    return error ? error->path().toStdString() : "<none>";
}

template<typename ErrorType>
std::string reasonOf(const std::optional<ErrorType>& error)
{
    return error ? error->reason().toStdString() : "<none>";
}

} // namespace sorvan::json::testsupport
