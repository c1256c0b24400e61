// A dwmapi.dll that records DwmSetWindowAttribute calls to the file named by KTL_DWM_LOG, one
// "DwmSetWindowAttribute <window> <attribute> <value>" line each, for the title bar tests.
#include <windows.h>

#include <cstdint>
#include <cstdio>

extern "C" __declspec(dllexport) HRESULT WINAPI
    DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    wchar_t path[MAX_PATH];
    if (GetEnvironmentVariableW(L"KTL_DWM_LOG", path, MAX_PATH) == 0)
        return S_OK;
    if (FILE *log = _wfopen(path, L"ab")) {
        const long long shown =
            size >= sizeof(BOOL) && value ? *static_cast<const BOOL *>(value) : -1;
        std::fprintf(log, "DwmSetWindowAttribute %llu %lu %lld\n",
                     static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)),
                     attribute, shown);
        std::fclose(log);
    }
    return S_OK;
}
