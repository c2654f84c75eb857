// Powering the computer off once a job asked for it: through the login manager (logind) over D-Bus,
// as the user's own request. The login manager may ask the user to agree and may refuse; nothing is
// ever forced.
#pragma once

#include <QString>

namespace vtl {

class TComputerPower
{
public:
    virtual ~TComputerPower() = default;
    // Asks for the computer to be powered off; false with the reason when the request was refused
    // or could not be made.
    [[nodiscard]] virtual bool PowerOff(QString &error) = 0;
};

// org.freedesktop.login1 Manager.PowerOff with interactive set, on the system bus or the bus at an
// address (tests run a private one).
class TLogindPower : public TComputerPower
{
public:
    explicit TLogindPower(QString busAddress = {});
    ~TLogindPower() override;
    TLogindPower(const TLogindPower &) = delete;
    TLogindPower &operator=(const TLogindPower &) = delete;

    [[nodiscard]] bool PowerOff(QString &error) override;

private:
    QString FBusAddress;
    QString FConnectionName;
};

} // namespace vtl
