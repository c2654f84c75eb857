// Runs tests under the C locale and under a locale that writes numbers with a decimal comma
// (German), both for the C library and for QLocale, so that code that leans on either shows up.
#pragma once

#include <QLocale>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace vtl::test {

enum class TestLocale
{
    C,
    CommaDecimal
};

// Switches the C library's and Qt's default locale for its lifetime, then restores C.
class LocaleScope
{
public:
    explicit LocaleScope(TestLocale locale);
    ~LocaleScope();
    LocaleScope(const LocaleScope &) = delete;
    LocaleScope &operator=(const LocaleScope &) = delete;

    // True when the C library itself writes "," (a German locale exists or could be built).
    static bool CLibraryCommaAvailable();

private:
    QLocale FSavedQt;
};

// A fixture whose tests run once per TestLocale (instantiate with VTL_INSTANTIATE_LOCALES).
class LocaleTest : public ::testing::TestWithParam<TestLocale>
{
protected:
    void SetUp() override { FScope = std::make_unique<LocaleScope>(GetParam()); }
    void TearDown() override { FScope.reset(); }

private:
    std::unique_ptr<LocaleScope> FScope;
};

std::string LocaleName(const ::testing::TestParamInfo<TestLocale> &info);

#define VTL_INSTANTIATE_LOCALES(fixture)                                                                     \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        Locales, fixture,                                                                                    \
        ::testing::Values(::vtl::test::TestLocale::C, ::vtl::test::TestLocale::CommaDecimal),                \
        ::vtl::test::LocaleName)

} // namespace vtl::test
