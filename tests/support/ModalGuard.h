// Keeps a widget test from waiting for ever on a modal window that nothing in the test answers: such a
// window fails the running test, naming its title, and is closed so that the run goes on.
#pragma once

#include <gtest/gtest.h>

namespace vtl::test {

// The guard, watching every test of the program while this object lives (made by the widgets test main
// once the application object exists, gone before it).
class TModalGuardInstallation
{
public:
    TModalGuardInstallation();
    ~TModalGuardInstallation();
    TModalGuardInstallation(const TModalGuardInstallation &) = delete;
    TModalGuardInstallation &operator=(const TModalGuardInstallation &) = delete;

private:
    ::testing::TestEventListener *FGuard = nullptr;
};

} // namespace vtl::test
