// Main-loop hooks: creation order, hooks that destroy hooks during the walk, also
// from a nested loop, and the hook count.
#include "app/timers/CxMainLoopHook.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Each test builds hooks that append their letter to one shared log, runs a dispatch pass and
// compares the log with the expected call order. Some hooks also run an action that deletes or
// creates hooks mid-walk, and the hook count then shows which remain. The log outlives a test, so
// each test clears it first.
std::string g_calls;

// The action lives outside the hook, so a hook may delete itself in it.
struct Hook : CxMainLoopHook {
    explicit Hook(char name, const std::function<void()>* action = nullptr) : m_name(name), m_action(action) {}
    void OnMainLoop() override
    {
        g_calls += m_name;
        // The action may delete this hook, so the letter is logged beforehand and no member is
        // touched afterwards.
        if (m_action && *m_action)
            (*m_action)();
    }
    char m_name;
    const std::function<void()>* m_action;
};

TEST(MainLoopHookTest, HooksRunInCreationOrderAndLeaveOnDestruction)
{
    g_calls.clear();
    EXPECT_EQ(CountMainLoopHooks(), 0);
    {
        Hook a('a'), b('b'), c('c');
        EXPECT_EQ(CountMainLoopHooks(), 3);
        DispatchMainLoopHooks();
        EXPECT_EQ(g_calls, "abc");
    }
    EXPECT_EQ(CountMainLoopHooks(), 0);
    DispatchMainLoopHooks();
    EXPECT_EQ(g_calls, "abc");
}

TEST(MainLoopHookTest, AHookMayDestroyItselfOrTheHooksAfterIt)
{
    g_calls.clear();
    Hook* a = nullptr;
    Hook* b = nullptr;
    // Captures by reference, so it sees the pointers assigned below, after the action is made.
    const std::function<void()> action = [&] {
        delete b;
        delete a;
    };
    a = new Hook('a', &action);
    b = new Hook('b');
    Hook* c = new Hook('c');
    Hook d('d');
    DispatchMainLoopHooks();
    EXPECT_EQ(g_calls, "acd");
    EXPECT_EQ(CountMainLoopHooks(), 2);
    delete c;
    DispatchMainLoopHooks();
    EXPECT_EQ(g_calls, "acdd");
}

TEST(MainLoopHookTest, ANestedLoopMayRemoveHooksTheOuterWalkHasStillToVisit)
{
    g_calls.clear();
    Hook* b = nullptr;
    Hook* c = nullptr;
    Hook* added = nullptr;
    int depth = 0;
    const std::function<void()> nest = [&] {
        // The nested pass calls this same hook again; without the depth check it would recurse
        // endlessly.
        if (depth++ == 0)
            DispatchMainLoopHooks(); // a modal loop's pass
    };
    const std::function<void()> removeAndAdd = [&] {
        delete c;
        delete b;
        added = new Hook('n'); // made before the walks end: both reach it
    };
    Hook outer('o', &nest);
    b = new Hook('b', &removeAndAdd);
    c = new Hook('c');
    DispatchMainLoopHooks();
    // The outer walk logs o, its nested pass logs o, b and n, then the outer walk resumes past the
    // deleted b and c and logs n.
    EXPECT_EQ(g_calls, "oobnn");
    EXPECT_EQ(CountMainLoopHooks(), 2);
    g_calls.clear();
    // depth is already 2 here, so this pass does not nest.
    DispatchMainLoopHooks();
    EXPECT_EQ(g_calls, "on");
    delete added;
    EXPECT_EQ(CountMainLoopHooks(), 1);
}

TEST(MainLoopHookTest, DestroyingTheLastHookInItsOwnCallEmptiesTheList)
{
    g_calls.clear();
    Hook* only = nullptr;
    const std::function<void()> selfDelete = [&] { delete only; };
    only = new Hook('x', &selfDelete);
    DispatchMainLoopHooks();
    EXPECT_EQ(CountMainLoopHooks(), 0);
    DispatchMainLoopHooks();
    EXPECT_EQ(g_calls, "x");
}

} // namespace
