// The headless-window fixture: SDL's dummy video started for each test, window classes
// registered once per process, and video stopped afterwards (which destroys every window) with the pending messages dropped.
#pragma once
#include "platform/PlatDesktop.h"
#include "platform/PlatTest.h"
#include "platform/PlatWindow.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kivtest {

class HeadlessWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatTestSetHeadless();
        ASSERT_EQ(PlatVideoInit(), 1);
        PlatDiscardMessages(nullptr);
    }
    void TearDown() override
    {
        PlatVideoShutdown(); // destroys the windows, forgets input state
        PlatDiscardMessages(nullptr);
    }

    // Registers the class unless this process did already; true when it is registered.
    static bool RegisterClassOnce(const PlatWndClass& cls)
    {
        static std::set<std::string> registered;
        if (registered.count(cls.name))
            return true;
        if (PlatRegisterClass(&cls) != 1)
            return false;
        registered.insert(cls.name);
        return true;
    }
};

} // namespace kivtest
