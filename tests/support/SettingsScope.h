// A test's own program settings: the whole settings record is saved when the scope starts and put
// back when it ends, so a test changes any values it needs and leaves none behind.
#pragma once

#include "model/Globals.h"

namespace vtl::test {

class TSettingsScope
{
public:
    TSettingsScope()
        : FSaved(AppSettings())
    {}
    ~TSettingsScope() { AppSettings() = FSaved; }
    TSettingsScope(const TSettingsScope &) = delete;
    TSettingsScope &operator=(const TSettingsScope &) = delete;

    // The live settings, for the test to change.
    TAppSettings *operator->() const { return &AppSettings(); }
    TAppSettings &operator*() const { return AppSettings(); }

    // The record as it was when the scope started.
    [[nodiscard]] const TAppSettings &Saved() const { return FSaved; }

private:
    TAppSettings FSaved;
};

} // namespace vtl::test
