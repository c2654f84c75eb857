// What a reader gives back: the value it read, or the reason it could not (a text for the user or the
// log). Readers return one instead of a flag with the value and the reason in out parameters.
#pragma once

#include <QString>
#include <optional>
#include <utility>

namespace vtl {

// The reason a reader gives no value; converts into a failed TResult of any value type.
struct TFailure
{
    QString Error;
};

template <class T> class [[nodiscard]] TResult
{
public:
    TResult(T value)
        : FValue(std::move(value))
    {}
    TResult(TFailure failure)
        : FError(std::move(failure.Error))
    {}

    [[nodiscard]] bool Ok() const { return FValue.has_value(); }
    explicit operator bool() const { return Ok(); }
    // The value; asking a failed result for it raises std::bad_optional_access.
    [[nodiscard]] const T &Value() const & { return FValue.value(); }
    [[nodiscard]] T &Value() & { return FValue.value(); }
    [[nodiscard]] T &&Value() && { return std::move(FValue.value()); }
    // Empty for a result that holds a value.
    [[nodiscard]] const QString &Error() const { return FError; }

private:
    std::optional<T> FValue;
    QString FError;
};

} // namespace vtl
