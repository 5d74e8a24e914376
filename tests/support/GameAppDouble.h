// The game application of the tests: rooms from the test's factory, a hook called
// every frame, Start's room steps without the display; and the fixture that removes
// the application's single-instance lock files from the system's temporary folder.
#pragma once
#include "tests/support/AppFrameSupport.h"
#include "app/frame/CxGameApp.h"
#include "app/frame/CxGameWindow.h"
#include "foundation/CxBuffer.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace apptest {

// Derived is the test's own application class (the frame hook receives it).
template <class Derived>
class GameAppDouble : public CxGameApp {
public:
    explicit GameAppDouble(const std::string& name, const char* settings = "")
        : CxGameApp(TestParams(name.c_str(), settings))
    {
    }
    // No rooms unless the test makes them.
    CxGameWindow* CreateRoom(int32_t) override { return nullptr; }
    void Frame() override
    {
        CxGameApp::Frame();
        if (m_onFrame)
            m_onFrame(static_cast<Derived&>(*this));
    }
    // Start's room steps, without the display.
    void MakeRooms()
    {
        SetupRoomStack();
        CreateRooms();
    }
    void Folders() { SetupFolders(); }
    using CxGameApp::DeleteRooms;

    std::function<void(Derived&)> m_onFrame;
};

// An application test whose application name is its own (prefix + the test folder's
// name) and whose instance locks are removed afterwards.
class GameAppTest : public AppTest {
protected:
    explicit GameAppTest(const char* prefix) : m_strPrefix(prefix) {}
    void TearDown() override
    {
        RemoveInstanceLocks(AppName());
        g_bUseDiscPrompt = 0;
        AppTest::TearDown();
    }
    // A name no other test process uses at the same time.
    std::string AppName() const { return m_strPrefix + m_folder.Path().filename().string(); }

    // The lock files of every application name that begins with the name (the test's
    // own name, and names it made from it), in the runtime folder the tests are given
    // and in the temporary folder.
    static void RemoveInstanceLocks(const std::string& name)
    {
        std::error_code ignored;
        std::vector<std::filesystem::path> folders = {std::filesystem::temp_directory_path()};
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
            folders.push_back(runtime);
        for (const std::filesystem::path& folder : folders)
            for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
                if (entry.path().filename().string().rfind(name, 0) == 0)
                    std::filesystem::remove(entry.path(), ignored);
    }

private:
    std::string m_strPrefix;
};

} // namespace apptest
