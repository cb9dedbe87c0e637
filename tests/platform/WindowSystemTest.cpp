// Windows, the message queue and the desktop-event translation of the headless backend.
#include "StopSignalScope.h"
#include "TestDevice.h"

#include "platform/DeviceProfile.h"
#include "platform/clock.h"
#include "platform/testing/FakeClock.h"
#include "platform/threads.h"
#include "platform/window/InstanceRegistry.h"
#include "platform/window/WindowSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

using namespace testdevice;
using platform::NativeEvent;

namespace {

// Every test starts and ends with testdevice's reset. The HeadlessBackend that reset returns is
// kept in `backend`, so tests can inject desktop events and read what the backend recorded.
class WindowSystemTest : public ::testing::Test
{
  protected:
    void SetUp() override { backend = &reset(); }
    void TearDown() override { reset(); }

    // Dispatches everything queued; returns how many messages were taken.
    int drain()
    {
        MSG m;
        int n = 0;
        // A null window and a 0 to 0 filter take every queued message of any window. The loop ends
        // only at the first empty peek, so messages queued while dispatching are taken in the same
        // call; tests use a count of 0 to show the queue is quiet.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&m);
            ++n;
        }
        return n;
    }

    // Not owned; it points at the backend reset returned and is set anew by each SetUp.
    platform::HeadlessBackend* backend = nullptr;
};

TEST_F(WindowSystemTest, ClassesAreUniqueAndWindowsGetCreateAndActivation)
{
    HWND w = createRecordingWindow();
    ASSERT_NE(w, nullptr);
    // createRecordingWindow has already registered "TestWindow", so registering that name again
    // must return 0 and set ERROR_CLASS_ALREADY_EXISTS as the last error.
    WNDCLASSW again{};
    again.lpfnWndProc = DefWindowProcW;
    again.lpszClassName = u"TestWindow";
    EXPECT_EQ(RegisterClassW(&again), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

    // WM_CREATE must be the first message the recording procedure saw, and creation must leave
    // exactly one WM_ACTIVATE and the window in the foreground.
    ASSERT_GE(recorded().size(), 2u);
    EXPECT_EQ(recorded()[0].message, static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(countOf(WM_ACTIVATE), 1);
    EXPECT_EQ(GetForegroundWindow(), w);
    RECT r;
    ASSERT_TRUE(GetClientRect(w, &r));
    // The recording window's client area is 240 by 320; the mouse clamping test depends on these
    // bounds.
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(r.bottom, 320);
    // A class that was never registered gives no window at all.
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
}

TEST_F(WindowSystemTest, KeysCarryTheRepeatAndReleaseBits)
{
    HWND w = createRecordingWindow();
    recorded().clear();
    // The third argument of injectKey is press or release, and the fourth marks an auto-repeat.
    // The first press has no repeat bit; the repeat has it.
    backend->injectKey(w, VK_LEFT, true);
    backend->injectKey(w, VK_LEFT, true, true);
    backend->injectKey(w, VK_LEFT, false);
    drain();
    std::vector<RecordedMessage> keys;
    for (auto& m : recorded())
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP)
            keys.push_back(m);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(VK_LEFT));
    EXPECT_EQ(keys[0].lParam & KF_REPEAT_BIT, 0);
    EXPECT_NE(keys[1].lParam & KF_REPEAT_BIT, 0);
    EXPECT_EQ(keys[2].message, static_cast<UINT>(WM_KEYUP));
    // A release sets both top bits of lParam, the previous-state and transition bits of a Win32
    // key message.
    EXPECT_EQ(static_cast<DWORD>(keys[2].lParam) & 0xC0000000u, 0xC0000000u);
}

TEST_F(WindowSystemTest, MouseCoordinatesAreClampedAndDragsCarryTheButton)
{
    HWND w = createRecordingWindow();
    recorded().clear();
    backend->injectMouse(w, NativeEvent::Kind::MouseDown, 10, 20, true);
    // A held drag outside the 240 by 320 client area: x -5 is clamped to 0 and y 400 to 319, and
    // wParam still carries MK_LBUTTON.
    backend->injectMouse(w, NativeEvent::Kind::MouseMove, -5, 400, true);
    // Same spot as the release, but with the button already up, so this move's wParam has no
    // MK_LBUTTON.
    backend->injectMouse(w, NativeEvent::Kind::MouseMove, 30, 40, false);
    backend->injectMouse(w, NativeEvent::Kind::MouseUp, 30, 40, false);
    drain();
    std::vector<RecordedMessage> mouse;
    // The range WM_MOUSEMOVE to WM_LBUTTONUP holds exactly the move, left-button press and
    // left-button release messages.
    for (auto& m : recorded())
        if (m.message >= WM_MOUSEMOVE && m.message <= WM_LBUTTONUP)
            mouse.push_back(m);
    ASSERT_EQ(mouse.size(), 4u);
    EXPECT_EQ(mouse[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(LOWORD(mouse[0].lParam), 10);
    EXPECT_EQ(HIWORD(mouse[0].lParam), 20);
    EXPECT_EQ(LOWORD(mouse[1].lParam), 0);   // not 65531
    EXPECT_EQ(HIWORD(mouse[1].lParam), 319); // inside the client area
    EXPECT_EQ(mouse[1].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(mouse[2].wParam & MK_LBUTTON, 0u);
    EXPECT_EQ(mouse[3].message, static_cast<UINT>(WM_LBUTTONUP));
}

TEST_F(WindowSystemTest, ARunOfMovesKeepsOnlyItsNewest)
{
    HWND w = createRecordingWindow();
    recorded().clear();
    backend->injectMouse(w, NativeEvent::Kind::MouseDown, 1, 1, true);
    // Three hundred held moves in a row collapse into one move with the last position. For i =
    // 299, x = 2 + 299 % 200 = 101.
    for (int i = 0; i < 300; ++i)
        backend->injectMouse(w, NativeEvent::Kind::MouseMove, 2 + i % 200, 3, true);
    backend->injectMouse(w, NativeEvent::Kind::MouseMove, 50, 60, false); // button state changed
    // The move at 50,60 opened a new run because its button state differs from the held moves.
    // This one replaces it in that run, so mouse[2] is 70,80.
    backend->injectMouse(w, NativeEvent::Kind::MouseMove, 70, 80, false);
    backend->injectMouse(w, NativeEvent::Kind::MouseUp, 70, 80, false);
    backend->injectMouse(w, NativeEvent::Kind::MouseMove, 90, 100, false); // after the release
    drain();
    std::vector<RecordedMessage> mouse;
    for (auto& m : recorded())
        if (m.message >= WM_MOUSEMOVE && m.message <= WM_LBUTTONUP)
            mouse.push_back(m);
    // Five messages remain: the press, the newest held move, the newest free move, the release,
    // and the move after it. A button message ends a run of moves.
    ASSERT_EQ(mouse.size(), 5u);
    EXPECT_EQ(mouse[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(mouse[1].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(LOWORD(mouse[1].lParam), 2 + 299 % 200); // the newest held move
    EXPECT_EQ(mouse[1].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(LOWORD(mouse[2].lParam), 70);
    EXPECT_EQ(HIWORD(mouse[2].lParam), 80);
    EXPECT_EQ(mouse[3].message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(LOWORD(mouse[4].lParam), 90);
}

TEST_F(WindowSystemTest, AKeysRepeatIsDroppedWhileAnEarlierRepeatWaits)
{
    HWND w = createRecordingWindow();
    recorded().clear();
    backend->injectKey(w, VK_LEFT, true);
    // Fifty repeats of VK_LEFT, with no message taken in between, leave just one queued repeat;
    // the rest are dropped.
    for (int i = 0; i < 50; ++i)
        backend->injectKey(w, VK_LEFT, true, true);
    backend->injectKey(w, VK_UP, true, true); // another key's repeat is its own
    backend->injectKey(w, VK_LEFT, false);
    drain();
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (auto& m : recorded())
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP)
            keys.emplace_back(m.message, m.wParam);
    const std::vector<std::pair<UINT, WPARAM>> expected{
        {WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_UP}, {WM_KEYUP, VK_LEFT}};
    EXPECT_EQ(keys, expected);

    // Once the waiting repeat was taken, the next one is queued again.
    recorded().clear();
    backend->injectKey(w, VK_LEFT, true, true);
    drain();
    backend->injectKey(w, VK_LEFT, true, true);
    drain();
    int repeats = 0;
    for (auto& m : recorded())
        repeats += m.message == WM_KEYDOWN;
    EXPECT_EQ(repeats, 2);
}

TEST_F(WindowSystemTest, ActivationIsReportedOnlyOnChanges)
{
    HWND w = createRecordingWindow();
    // Cleared so the WM_ACTIVATE from creation is not counted; the window starts this test already
    // active.
    recorded().clear();
    NativeEvent e;
    e.window = w;
    e.kind = NativeEvent::Kind::Activate; // already active: nothing
    backend->inject(e);
    e.kind = NativeEvent::Kind::Deactivate;
    backend->inject(e);
    backend->inject(e); // twice: once only
    e.kind = NativeEvent::Kind::Activate;
    backend->inject(e);
    drain();
    std::vector<WPARAM> states;
    for (auto& m : recorded())
        if (m.message == WM_ACTIVATE)
            states.push_back(m.wParam);
    // Four events give two messages. The first Activate finds the window already active, and the
    // second Deactivate finds it already inactive.
    EXPECT_EQ(states, (std::vector<WPARAM>{WA_INACTIVE, WA_ACTIVE}));
}

TEST_F(WindowSystemTest, AWindowThatGetsTheFocusBackIsPaintedWithoutAnyInput)
{
    HWND w = createRecordingWindow();
    // Takes the first paint after showing, so the paint checked below can only come from the
    // reactivation.
    drain();
    NativeEvent e;
    e.window = w;
    e.kind = NativeEvent::Kind::Deactivate;
    backend->inject(e);
    drain();
    EXPECT_EQ(drain(), 0); // nothing waits while the window is in the background
    // The focus comes back with no expose, key or mouse: a loop waiting for a message gets a
    // paint to wake on.
    e.kind = NativeEvent::Kind::Activate;
    backend->inject(e);
    MSG m;
    // Peeked at once, without a drain, so the paint must have been queued by the Activate event
    // itself.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(m.hwnd, w);
    DispatchMessageW(&m);
    EXPECT_EQ(drain(), 0); // one paint, then quiet again
    EXPECT_EQ(GetForegroundWindow(), w);
}

TEST_F(WindowSystemTest, PaintIsMadeUpOnceUntilValidatedAndCloseIsPosted)
{
    HWND w = createRecordingWindow();
    drain(); // the first paint after showing
    recorded().clear();
    EXPECT_EQ(drain(), 0); // validated: the queue stays empty
    // Marking the window dirty makes up exactly one WM_PAINT. Dispatching it validates the window
    // again, so no second paint follows.
    InvalidateRect(w, nullptr, FALSE);
    EXPECT_EQ(drain(), 1);
    EXPECT_EQ(countOf(WM_PAINT), 1);

    NativeEvent e;
    e.window = w;
    e.kind = NativeEvent::Kind::Close;
    // A desktop close request only queues WM_CLOSE; the window still exists afterward.
    backend->inject(e);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_CLOSE));
    EXPECT_TRUE(IsWindow(w)); // closing is the application's decision
}

// The procedure that SetWindowLongW replaced. subclassProc forwards every message to it, so the
// recording procedure still sees WM_DESTROY.
WNDPROC g_previous = nullptr;
// Counts the WM_DESTROY messages that subclassProc sees; the test sets it to 0 before swapping.
int g_subclassDestroys = 0;
LRESULT subclassProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        ++g_subclassDestroys;
    return g_previous(w, message, wParam, lParam);
}

TEST_F(WindowSystemTest, SubclassingSwapsTheProcedureAndDestroyGoesThroughIt)
{
    HWND w = createRecordingWindow();
    g_subclassDestroys = 0;
    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc)));
    ASSERT_NE(g_previous, nullptr);
    EXPECT_EQ(GetWindowLongW(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(subclassProc));
    recorded().clear();
    ASSERT_TRUE(DestroyWindow(w));
    EXPECT_EQ(g_subclassDestroys, 1);
    // Both counts are 1: destruction went through the subclass and was forwarded once to the
    // recording procedure.
    EXPECT_EQ(countOf(WM_DESTROY), 1);
    EXPECT_FALSE(IsWindow(w));
    // On a destroyed handle, SetWindowLongW returns 0 and sets ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_EQ(SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowSystemTest, MessageBoxesAreRecordedNotShown)
{
    MessageBoxW(nullptr, u"GameEngine already exists!", u"Error!", MB_ICONERROR);
    ASSERT_EQ(backend->messageBoxes().size(), 1u);
    EXPECT_EQ(backend->messageBoxes()[0].caption, "Error!");
    EXPECT_EQ(backend->messageBoxes()[0].text, "GameEngine already exists!");
    // MB_ICONERROR sets the record's error flag, next to the caption and text that were passed in.
    EXPECT_TRUE(backend->messageBoxes()[0].error);
}

TEST_F(WindowSystemTest, ASecondInstanceFindsTheFirstAndAsksItToRaise)
{
    EXPECT_EQ(FindWindowW(u"GameEngine", u"Pallasterhorn"), nullptr);
    ASSERT_TRUE(platform::InstanceRegistry::seedForeign(u"GameEngine", u"Pallasterhorn"));
    HWND other = FindWindowW(u"GameEngine", u"Pallasterhorn");
    ASSERT_NE(other, nullptr);
    // The handle found for the seeded instance is not one of this process's windows.
    EXPECT_FALSE(IsWindow(other));
    HWND withBit = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(other) | 1);
    // SetForegroundWindow accepts that handle even with its lowest bit set, and counts one raise
    // request for the seeded instance instead of raising a local window.
    EXPECT_TRUE(SetForegroundWindow(withBit));
    EXPECT_EQ(platform::InstanceRegistry::seededRaiseCount(), 1);
}

TEST_F(WindowSystemTest, OwnWindowsAreFoundAndRaiseRequestsReachThem)
{
    HWND w = createRecordingWindow(u"Pallasterhorn-own");
    EXPECT_EQ(FindWindowW(u"TestWindow", u"Pallasterhorn-own"), w);
    EXPECT_EQ(backend->raiseCount(w), 0);
    // For a window of this process, SetForegroundWindow counts a raise in the backend, starting
    // from 0.
    EXPECT_TRUE(SetForegroundWindow(w));
    EXPECT_EQ(backend->raiseCount(w), 1);
}

} // namespace

namespace {

// Resets around each test like WindowSystemTest, but keeps no backend pointer.
class WindowLoopTest : public ::testing::Test
{
  protected:
    void SetUp() override { testdevice::reset(); }
    void TearDown() override { testdevice::reset(); }
};

TEST_F(WindowLoopTest, GetMessageReturnsPostedMessagesAndZeroForQuit)
{
    HWND w = createRecordingWindow();
    MSG m;
    // Empties the queue of creation-time messages, so the next GetMessageW returns the posted
    // WM_COMMAND.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&m);
    ASSERT_TRUE(PostMessageW(w, WM_COMMAND, 1, 0));
    ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(m.hwnd, w);
    PostQuitMessage(3);
    // After PostQuitMessage, GetMessageW returns 0 and passes the exit code 3 in wParam.
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.wParam, 3u);
    // Posting to a handle that is no window fails.
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x4444), WM_USER, 0, 0));
}

TEST_F(WindowLoopTest, UpdateWindowPaintsAtOnceOnlyWhenNeeded)
{
    HWND w = createRecordingWindow();
    recorded().clear();
    // UpdateWindow sends a paint at once only while the window is still unpainted.
    UpdateWindow(w);
    EXPECT_EQ(countOf(WM_PAINT), 1); // shown and never painted
    UpdateWindow(w);
    EXPECT_EQ(countOf(WM_PAINT), 1); // validated by BeginPaint
}

TEST_F(WindowLoopTest, TheDefaultProcedureDestroysOnClose)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Plain";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND w =
        CreateWindowExW(0, u"Plain", u"p", 0, 0, 0, 16, 16, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // SendMessageW is synchronous, and DefWindowProcW destroys the window on WM_CLOSE, so the
    // window is gone by the next line.
    SendMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_TRUE(UnregisterClassW(u"Plain", nullptr));
    // Unregistering succeeds once; the second call finds no class "Plain" left.
    EXPECT_FALSE(UnregisterClassW(u"Plain", nullptr));
}

TEST(WindowProcessTest, TerminateProcessEndsAtOnceWithTheCode)
{
    // EXPECT_EXIT runs the call in a child process, so ending it does not end the test run.
    EXPECT_EXIT(TerminateProcess(GetCurrentProcess(), 7), ::testing::ExitedWithCode(7), "");
    // An unknown process handle is refused instead of ending anything.
    EXPECT_FALSE(TerminateProcess(reinterpret_cast<HANDLE>(0x1234), 0));
}

// The message wait of an idle loop: until a message is queued or its time has passed.
class MessageWaitTest : public WindowLoopTest
{
  protected:
    void SetUp() override
    {
        WindowLoopTest::SetUp();
        platform::DeviceProfile::current().clock = platform::ClockMode::Fake;
        // The fake clock stands still at 5000 ms, so any change in monotonicMillis below comes
        // from a wait.
        platform::FakeClock::freeze(5000);
        // The cast requires the current backend to be the headless one.
        headless = &static_cast<platform::HeadlessBackend&>(platform::WindowSystem::backend());
        window = createRecordingWindow();
        MSG m;
        // Empties the queue of creation-time messages, so each wait test starts with nothing
        // queued.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
    }
    platform::HeadlessBackend* headless = nullptr;
    HWND window = nullptr;
};

TEST_F(MessageWaitTest, AQueuedMessageEndsTheWaitAtOnceAndStaysQueued)
{
    ASSERT_TRUE(PostMessageW(window, WM_USER, 7, 0));
    // A queued message ends the wait with no time passing (the clock stays at 5000), and the wait
    // leaves it for PeekMessageW to take.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_EQ(platform::monotonicMillis(), 5000);
    // Desktop input arrives the same way.
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(m.wParam, 7u);
    headless->injectKey(window, VK_UP, true);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_EQ(platform::monotonicMillis(), 5000);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
}

TEST_F(MessageWaitTest, AnEmptyQueueWaitsItsTimeOnTheClock)
{
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
    EXPECT_EQ(platform::monotonicMillis(), 5000);
    // With an empty queue, the wait advances the fake clock by exactly its timeout: 5000 + 23 =
    // 5023.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 23, QS_ALLINPUT), WAIT_TIMEOUT);
    EXPECT_EQ(platform::monotonicMillis(), 5023);
    // Only the queue can be waited on.
    HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    // Passing any handle fails at once with ERROR_INVALID_PARAMETER, and the clock does not move.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 10, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(platform::monotonicMillis(), 5023);
    CloseHandle(event);
}

TEST_F(MessageWaitTest, AStopSignalWakesTheWaitAndClosesTheWindowAheadOfQueuedInput)
{
    testsupport::StopSignalScope signals;
    // On the real clock: a wait that missed the wake would run its whole time and say so.
    platform::DeviceProfile::current().clock = platform::ClockMode::Real;
    ASSERT_TRUE(PostMessageW(window, WM_KEYDOWN, VK_DOWN, 1));
    // Both signals are raised before anything looks at the queue, with a WM_KEYDOWN already
    // posted.
    raise(SIGINT);
    raise(SIGTERM); // two requests before the queue is looked at close the window once
    // The backend's own wait and MsgWaitForMultipleObjects both report something ready.
    EXPECT_TRUE(headless->wait(20000));
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 20000, QS_ALLINPUT), WAIT_OBJECT_0);
    std::vector<UINT> taken;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        taken.push_back(m.message);
    // The two stop signals yield one WM_CLOSE, and it is taken ahead of the key that was posted
    // earlier.
    EXPECT_EQ(taken, (std::vector<UINT>{WM_CLOSE, WM_KEYDOWN}));
    // Nothing is left after both messages are taken, so a zero wait times out.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
}

} // namespace

TEST_F(MessageWaitTest, AHangUpIsAStopRequestUnlessTheProgramWasStartedToIgnoreIt)
{
    struct sigaction before = {}, ignore = {};
    // Keeps the current SIGHUP disposition so it can be restored for the second half.
    sigaction(SIGHUP, nullptr, &before);
    ignore.sa_handler = SIG_IGN;
    // Ignoring SIGHUP before the scope is made matches a program started under nohup.
    sigaction(SIGHUP, &ignore, nullptr);
    {
        // Started under nohup: the closed terminal does not end the game.
        testsupport::StopSignalScope signals;
        const unsigned count = platform::stopRequests();
        raise(SIGHUP);
        EXPECT_EQ(platform::stopRequests(), count);
    }
    // Restores the saved disposition before the second scope is made, so that scope sees SIGHUP as
    // not ignored.
    sigaction(SIGHUP, &before, nullptr);
    testsupport::StopSignalScope signals;
    const unsigned count = platform::stopRequests();
    raise(SIGHUP);
    // Now the hang-up counts as exactly one more stop request.
    EXPECT_EQ(platform::stopRequests(), count + 1);
}
