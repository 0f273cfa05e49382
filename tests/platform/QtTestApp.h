#pragma once
// One QApplication for a whole test program, made before the first test runs. Include this
// header in exactly one source file of a test program.

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace kvtest {

class QtAppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "kvtest";
            static char* argv[] = {name, nullptr};
            m_app = std::make_unique<QApplication>(argc, argv);
        }
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

inline ::testing::Environment* const QtApp = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

} // namespace kvtest
