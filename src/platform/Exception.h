// The base class of every exception the programs raise themselves: it carries a message text.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace vtl {

class Exception : public std::exception
{
public:
    explicit Exception(QString message);

    const QString &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Raised when a text cannot be converted to the asked type.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

} // namespace vtl
