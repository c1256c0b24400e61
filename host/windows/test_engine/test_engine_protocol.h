// How the Windows host's tests steer and observe the Win32 test engine: environment variables
// read by the engine and the test module, and messages the tests send to the engine's view.
#pragma once

#include <windows.h>

namespace ktl::test_engine {

// File that the engine and the test module append one line to for every operation they receive.
inline constexpr const wchar_t *kLogVariable = L"UIHOST_TEST_LOG";
// "view": creating the view controller fails.
inline constexpr const wchar_t *kFailVariable = L"UIHOST_TEST_FAIL";
// The DPI the engine reports for every monitor, instead of the system's.
inline constexpr const wchar_t *kDpiVariable = L"UIHOST_TEST_DPI";
// Name of an event: no frame is drawn before it is signalled.
inline constexpr const wchar_t *kFirstFrameEventVariable = L"UIHOST_TEST_FIRST_FRAME_EVENT";
// A message number (decimal) that the engine's message hook answers itself with kClaimedResult.
inline constexpr const wchar_t *kClaimMessageVariable = L"UIHOST_TEST_CLAIM_MESSAGE";
inline constexpr LRESULT kClaimedResult = 0x4B54;

inline constexpr const wchar_t *kViewClassName = L"UIHOST_TEST_ENGINE_VIEW";
inline constexpr const wchar_t *kModuleViewText = L"Morvel KTL test module";

// Sent to the view: the engine sends its top-level window a DPI change to kSimulatedDpi with
// the suggested rectangle x = LOWORD(wParam), y = HIWORD(wParam), width = LOWORD(lParam),
// height = HIWORD(lParam), as the system does when the window moves to another monitor.
inline constexpr UINT kSimulateDpiChangeMessage = WM_APP + 0x20;
inline constexpr UINT kSimulatedDpi = 144;

} // namespace ktl::test_engine
